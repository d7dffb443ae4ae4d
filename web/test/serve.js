// A static server for build/web on 127.0.0.1, compressing as a typical web server does (gzip).
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

// Resolves to { server, url, sent } where sent[path] counts the bytes sent for each file.
function serve(root) {
  const sent = {};
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(root, rel.endsWith("/") ? rel + "index.html" : rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    // Revalidated on every use, as a static server does with its ETags: the service worker's copy costs no
    // second download.
    const etag = `"${fs.statSync(file).mtimeMs.toString(36)}-${body.length.toString(36)}"`;
    if (req.headers["if-none-match"] === etag) {
      res.writeHead(304, { ETag: etag });
      res.end();
      return;
    }
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache", ETag: etag,
    };
    let out = body;
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      out = zlib.gzipSync(body, { level: 6 });
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = out.length;
    sent[rel] = (sent[rel] || 0) + out.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : out);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, sent });
  }));
}

module.exports = { serve };
