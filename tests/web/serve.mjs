// A small static server for the web build: serves one folder on 127.0.0.1, gzip-compressed where
// the client accepts it (the .wasm, .js, .data and .html files, compressed once and kept in memory
// until the file changes), with the MIME types browsers insist on (application/wasm for streaming
// compilation) and no caching, so a rebuilt page is always the one loaded.
//
//   node tests/web/serve.mjs --dir build/web [--port 8080] [--host 0.0.0.0]
//
// Port 0 or none: any free port. Host 127.0.0.1 unless given (0.0.0.0: phones on the network).
//
// It prints the URL it serves on. The browser test imports startServer() instead.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const MIME = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
    '.txt': 'text/plain; charset=utf-8',
    '.map': 'application/json; charset=utf-8',
};
const COMPRESSED = new Set(['.wasm', '.js', '.data', '.html']);

// The file a request path names inside root, or null if it would leave root.
export function fileFor(root, urlPath) {
    let path;
    try {
        path = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
    } catch {
        return null;
    }
    if (path.includes('\0')) {
        return null;
    }
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
        return null;
    }
    return path.endsWith('/') ? join(file, 'index.html') : file;
}

function acceptsGzip(header = '') {
    return header.split(',').some((part) => {
        const [coding, ...params] = part.trim().split(';');
        const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
        return coding.trim().toLowerCase() === 'gzip' && (!q || Number(q.slice(2)) > 0);
    });
}

function reply(res, status, headers, body, head) {
    res.writeHead(status, { 'Cache-Control': 'no-store', ...headers, 'Content-Length': body.length });
    res.end(head ? undefined : body);
}

// Serves dir; resolves with {url, port, close()} once listening.
export function startServer({ dir, port = 0, host = '127.0.0.1', log = () => {} } = {}) {
    const root = resolve(dir);
    const gzipped = new Map(); // file -> {mtimeMs, size, body}

    async function gzipOf(file, info, body) {
        const kept = gzipped.get(file);
        if (kept && kept.mtimeMs === info.mtimeMs && kept.size === info.size) {
            return kept.body;
        }
        const compressed = gzipSync(body, { level: 6 });
        gzipped.set(file, { mtimeMs: info.mtimeMs, size: info.size, body: compressed });
        return compressed;
    }

    async function handle(req, res) {
        const head = req.method === 'HEAD';
        if (req.method !== 'GET' && !head) {
            const headers = { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' };
            return reply(res, 405, headers, Buffer.from('GET only\n'), head);
        }
        let file = fileFor(root, req.url || '/');
        if (!file) {
            return reply(res, 403, { 'Content-Type': 'text/plain' }, Buffer.from('outside the served folder\n'), head);
        }
        let info = await stat(file).catch(() => null);
        if (info?.isDirectory()) {
            file = join(file, 'index.html');
            info = await stat(file).catch(() => null);
        }
        if (!info?.isFile() && file === join(root, 'favicon.ico')) {
            // Browsers ask for an icon the page never named; a missing one is not the page's fault.
            return reply(res, 204, {}, Buffer.alloc(0), head);
        }
        if (!info?.isFile()) {
            log(`404 ${req.url}`);
            return reply(res, 404, { 'Content-Type': 'text/plain' }, Buffer.from(`not found: ${req.url}\n`), head);
        }
        const ext = extname(file).toLowerCase();
        const headers = { 'Content-Type': MIME[ext] || 'application/octet-stream' };
        let body = await readFile(file);
        if (COMPRESSED.has(ext)) {
            headers.Vary = 'Accept-Encoding';
            if (acceptsGzip(req.headers['accept-encoding'])) {
                body = await gzipOf(file, info, body);
                headers['Content-Encoding'] = 'gzip';
            }
        }
        log(`200 ${req.url} ${body.length} bytes`);
        return reply(res, 200, headers, body, head);
    }

    const server = createServer((req, res) => {
        handle(req, res).catch((e) => {
            if (!res.headersSent) {
                reply(res, 500, { 'Content-Type': 'text/plain' }, Buffer.from(`${e.message}\n`), false);
            } else {
                res.destroy();
            }
        });
    });
    return new Promise((resolveServer, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => {
            const actual = server.address().port;
            resolveServer({
                url: `http://${host}:${actual}/`,
                port: actual,
                close: () => new Promise((done) => {
                    server.closeAllConnections();
                    server.close(() => done());
                }),
            });
        });
    });
}

function parseArgs(argv) {
    const options = { dir: '.', port: 0, host: '127.0.0.1' };
    for (let i = 0; i < argv.length; i++) {
        const [name, value] = [argv[i], argv[i + 1]];
        if (name === '--dir' && value !== undefined) {
            options.dir = value;
            i++;
        } else if (name === '--port' && /^\d+$/.test(value || '')) {
            options.port = Number(value);
            i++;
        } else if (name === '--host' && value !== undefined) {
            options.host = value; // 0.0.0.0: a phone on the same network can reach it
            i++;
        } else {
            const usage = '--dir <folder> [--port <number>] [--host <address>]';
            throw new Error(`unknown or incomplete option ${name}: use ${usage}`);
        }
    }
    return options;
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
    try {
        const options = parseArgs(process.argv.slice(2));
        const info = await stat(options.dir).catch(() => null);
        if (!info?.isDirectory()) {
            throw new Error(`no such folder to serve: ${options.dir}`);
        }
        const { url } = await startServer(options);
        console.log(`serving ${resolve(options.dir)} on ${url}`);
    } catch (e) {
        console.error(`serve.mjs: ${e.message}`);
        process.exit(2);
    }
}
