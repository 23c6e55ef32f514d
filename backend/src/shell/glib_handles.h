#pragma once

#include <glib-object.h>
#include <memory>
#include <utility>

namespace kestrow {

// Owns one reference to a GObject.
template<class T>
class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over a reference the caller owns (a "transfer full" result).
    static GObjectRef adopt(T* object) { return GObjectRef(object); }
    // Takes a new reference to an object the caller only borrows.
    static GObjectRef share(T* object)
    {
        return GObjectRef(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
    }

    GObjectRef(GObjectRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) { }
    GObjectRef& operator=(GObjectRef&& other) noexcept
    {
        reset();
        m_object = std::exchange(other.m_object, nullptr);
        return *this;
    }
    GObjectRef(GObjectRef const&) = delete;
    GObjectRef& operator=(GObjectRef const&) = delete;
    ~GObjectRef() { reset(); }

    [[nodiscard]] T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void reset()
    {
        if (auto* object = std::exchange(m_object, nullptr))
            g_object_unref(object);
    }

private:
    explicit GObjectRef(T* object) : m_object(object) { }
    T* m_object = nullptr;
};

struct GFreeDeleter {
    void operator()(void* memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

struct GBytesDeleter {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

// A signal handler connected to an object that may outlive the one whose member it calls: disconnected when
// this goes away, unless the object went first.
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, gulong id) : m_instance(instance), m_id(id)
    {
        g_object_add_weak_pointer(G_OBJECT(m_instance), &m_instance);
    }
    SignalConnection(SignalConnection&& other) noexcept = delete;
    SignalConnection& operator=(SignalConnection&&) = delete;
    ~SignalConnection()
    {
        if (!m_instance)
            return;
        g_signal_handler_disconnect(m_instance, m_id);
        g_object_remove_weak_pointer(G_OBJECT(m_instance), &m_instance);
    }

private:
    gpointer m_instance = nullptr;
    gulong m_id = 0;
};

} // namespace kestrow
