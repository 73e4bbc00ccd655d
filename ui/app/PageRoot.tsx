// Placeholder root until the application root takes its place.
export function PageRoot() {
  return (
    <main style={{ padding: 40, fontFamily: "system-ui, sans-serif" }}>
      <h1 style={{ fontSize: 24 }}>Orvalen Studio</h1>
    </main>
  );
}
