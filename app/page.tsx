import { LoadingView } from "@/components/frame/loading-view";

export default function MainPage() {
  return <LoadingView />;
}
