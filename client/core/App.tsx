/** The application's first screen until the boot sequence and route frame take over. */
export function App() {
  return (
    <main style={{ minHeight: "100vh", display: "grid", placeItems: "center", background: "#5A1880", color: "white", fontFamily: "system-ui, sans-serif" }}>
      <h1 data-testid="entry-title">Zibo</h1>
    </main>
  );
}
