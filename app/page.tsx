export default function MainPage() {
  return <div>Loading...</div>;
}
