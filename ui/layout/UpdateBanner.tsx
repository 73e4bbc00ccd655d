// The bar across the top of the main layout that offers a newer release. It takes
// no room while no update is offered, and until the update check is wired in,
// none is.
export function UpdateBanner() {
  return null;
}
