import type { ReactNode } from "react";

// Marks the document as the pet window before anything paints, so no theme or page background shows
// through the transparent window.
const markPetWindow = "document.documentElement.classList.add('pet-window')";

export default function PetLayout({ children }: { children: ReactNode }) {
  return (
    <>
      <script dangerouslySetInnerHTML={{ __html: markPetWindow }} />
      <div className="overflow-hidden bg-transparent" style={{ background: "transparent", margin: 0, padding: 0 }}>
        {children}
      </div>
    </>
  );
}
