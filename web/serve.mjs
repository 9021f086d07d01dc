// Serves a folder (the web build, build-web/) on localhost, for a browser on this machine:
//   node web/serve.mjs [FOLDER] [--port N]
// The browser tests start it in their own process through `serve`.
import {createReadStream, promises as fs} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.png': 'image/png',
};

/// Starts serving `root` on 127.0.0.1:`port` (0 for any free port); resolves to the server once it listens.
export function serve(root, port = 0) {
    const base = path.resolve(root);
    const server = http.createServer(async (request, response) => {
        const url = new URL(request.url, 'http://localhost');
        let file = path.normalize(path.join(base, decodeURIComponent(url.pathname)));
        if (file !== base && !file.startsWith(base + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        try {
            if ((await fs.stat(file)).isDirectory()) {
                file = path.join(file, 'index.html');
            }
            const size = (await fs.stat(file)).size;
            response.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Content-Length': size,
                'Cache-Control': 'no-cache',
            });
            createReadStream(file).pipe(response);
        } catch {
            response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        }
    });
    return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    const at = args.indexOf('--port');
    const port = at >= 0 ? Number(args[at + 1]) : 8030;
    const folder = args.find((arg, i) => !arg.startsWith('--') && (at < 0 || i !== at + 1)) || 'build-web';
    const server = await serve(folder, port);
    console.log(`Serving ${path.resolve(folder)} at http://localhost:${server.address().port}/`);
}
