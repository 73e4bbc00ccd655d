// The benchmark's page and its backend from one origin: the page as built for
// production, and the list call paging through the units of the current run with
// limit and offset, as a backend does.
import { createServer } from "node:http";
import { benchUnits } from "./units.mjs";

export async function serveKnowledgeBase({ script, style }) {
  const html =
    `<!doctype html><html lang="de"><head><meta charset="utf-8"><style>${style}</style></head>` +
    `<body><div id="root"></div><script src="/page.js"></script></body></html>`;
  const made = new Map();
  let units = [];
  const server = createServer((request, response) => {
    const url = new URL(request.url ?? "/", "http://bench");
    if (url.pathname === "/") response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(html);
    else if (url.pathname === "/page.js") response.writeHead(200, { "Content-Type": "text/javascript" }).end(script);
    else if (url.pathname === "/curate") {
      const offset = Number(url.searchParams.get("offset") ?? 0);
      const page = units.slice(offset, offset + Number(url.searchParams.get("limit") ?? 200));
      response.writeHead(200, { "Content-Type": "application/json" }).end(JSON.stringify(page));
    } else response.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    /** The knowledge base the next page load lists; the same units every time. */
    holdUnits(count) {
      if (!made.has(count)) made.set(count, benchUnits(count));
      units = made.get(count);
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
