# kestrow_embed_file(TARGET NAME FILE): compiles FILE's bytes into TARGET, reachable as
# `std::span<unsigned char const> kestrow::NAME()`; the target rebuilds when the file changes.
function(kestrow_embed_file target name file)
  set(EMBED_NAME ${name})
  set(EMBED_FILE ${file})
  set(source ${CMAKE_BINARY_DIR}/generated/embed_${name}.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/embed_file.cpp.in ${source} @ONLY)
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${file})
  target_sources(${target} PRIVATE ${source})
endfunction()
