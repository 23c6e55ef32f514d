// The pet window's page draws nothing until the pet itself is built.
export default function PetPage() {
  return null;
}
