import { PetPage } from "@/components/pet/pet-page";

export default function Page() {
  return <PetPage />;
}
