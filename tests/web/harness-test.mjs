// Checks the browser test's own parts against the real browser, without the game: the static
// server (compression, MIME types, the folder's bounds), the PNG reader (Chromium's screenshots
// and every row filter), the blank-picture measure and the DevTools client (touches, errors,
// timeouts, the browser gone after close).
//
//   node --test tests/web/harness-test.mjs
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { deflateSync, gunzipSync } from 'node:zlib';
import { launch } from './cdp.mjs';
import { decodePng, findColour, pictureStats } from './png.mjs';
import { startServer } from './serve.mjs';

// The smallest valid module: magic and version.
const WASM = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
const PAGE = `<!doctype html><meta name="viewport" content="width=device-width">
<body style="margin:0"><canvas id="c" width="64" height="48" style="display:block"></canvas><script>
const g = c.getContext('2d'), img = g.createImageData(64, 48);
let seed = 7; const noise = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) % 256;
for (let i = 0; i < 64 * 48; i++) {
    const x = i % 64, y = (i / 64) | 0, band = (y >> 3) % 3;
    img.data.set([band ? noise() : x * 4, y * 5, band === 2 ? (x * y) & 255 : 255 - x * 3, 255], i * 4);
}
g.putImageData(img, 0, 0);
window.touchLog = [];
for (const type of ['touchstart', 'touchmove', 'touchend'])
    addEventListener(type, (e) =>
        touchLog.push([type, [...e.touches].map((t) => [t.identifier, t.clientX, t.clientY])]));
</script>`;

// Sends the path exactly as written (a URL object would resolve its dot segments first).
function get(path, headers = {}) {
    const { hostname, port } = new URL(server.url);
    return new Promise((resolve, reject) => {
        request({ hostname, port, path, headers }, (res) => {
            const parts = [];
            res.on('data', (d) => parts.push(d));
            res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
        }).on('error', reject).end();
    });
}

// An independent PNG writer: the given filter for each row in turn, predictors computed here.
function encodePng(width, height, channels, pixels, filters) {
    const crcTable = Array.from({ length: 256 }, (_, n) => {
        for (let k = 0; k < 8; k++) n = n & 1 ? 0xedb88320 ^ (n >>> 1) : n >>> 1;
        return n >>> 0;
    });
    const crc = (buf) => (buf.reduce((c, b) => crcTable[(c ^ b) & 0xff] ^ (c >>> 8), 0xffffffff) ^ 0xffffffff) >>> 0;
    const chunk = (type, data) => {
        const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
        const out = Buffer.alloc(body.length + 8);
        out.writeUInt32BE(data.length, 0);
        body.copy(out, 4);
        out.writeUInt32BE(crc(body), body.length + 4);
        return out;
    };
    const stride = width * channels;
    const raw = [];
    for (let y = 0; y < height; y++) {
        const f = filters[y % filters.length];
        raw.push(f);
        for (let x = 0; x < stride; x++) {
            const at = (dx, dy) => (x - dx >= 0 && y - dy >= 0 ? pixels[(y - dy) * stride + x - dx] : 0);
            const [a, b, c] = [at(channels, 0), at(0, 1), at(channels, 1)];
            const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
            const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            raw.push((pixels[y * stride + x] - [0, a, b, (a + b) >> 1, paeth][f] + 256) & 0xff);
        }
    }
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(width, 0);
    ihdr.writeUInt32BE(height, 4);
    ihdr.set([8, channels === 4 ? 6 : 2, 0, 0, 0], 8);
    const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const idat = deflateSync(Buffer.from(raw));
    return Buffer.concat([signature, chunk('IHDR', ihdr), chunk('IDAT', idat), chunk('IEND', Buffer.alloc(0))]);
}

let dir, server, browser, page;
before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'bt-harness-'));
    writeFileSync(join(dir, 'index.html'), PAGE);
    writeFileSync(join(dir, 'tiny.wasm'), WASM);
    writeFileSync(join(dir, 'game.data'), Buffer.alloc(50000, 7));
    server = await startServer({ dir });
    browser = await launch();
    page = await browser.newPage();
    await page.send('Page.enable');
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const screen = { width: 960, height: 540, deviceScaleFactor: 1, mobile: true };
    await page.send('Emulation.setDeviceMetricsOverride', screen);
    const loaded = page.waitForEvent('Page.loadEventFired');
    await page.send('Page.navigate', { url: server.url });
    await loaded;
});
after(async () => {
    await browser?.close();
    await server?.close();
    rmSync(dir, { recursive: true, force: true });
});

describe('the static server', () => {
    test('compresses for clients that accept gzip, with the right type and no caching', async () => {
        const cases = [
            ['game.data', 'gzip', 'application/octet-stream', 'gzip'],
            ['game.data', 'br, gzip;q=0', 'application/octet-stream', undefined],
            ['tiny.wasm', 'deflate, gzip', 'application/wasm', 'gzip'],
            ['', undefined, 'text/html; charset=utf-8', undefined],
        ];
        for (const [file, accept, type, encoding] of cases) {
            const res = await get('/' + file, accept ? { 'Accept-Encoding': accept } : {});
            assert.equal(res.status, 200, file);
            assert.equal(res.headers['content-type'], type, file);
            assert.equal(res.headers['content-encoding'], encoding, `${file} with ${accept}`);
            assert.equal(res.headers['cache-control'], 'no-store', file);
            const body = encoding ? gunzipSync(res.body) : res.body;
            assert.equal(body.length, file === 'game.data' ? 50000 : body.length, file);
        }
    });

    test('refuses paths outside its folder and answers missing files with 404', async () => {
        const statuses = await Promise.all(
            ['%2e%2e/%2e%2e/etc/passwd', '..%2f..%2fetc%2fpasswd', 'nothing.js', 'favicon.ico'].map(
                async (p) => (await get('/' + p)).status,
            ),
        );
        assert.deepEqual(statuses, [403, 403, 404, 204]);
    });

    test('serves wasm the browser can compile while it streams', async () => {
        const exports = await page.evaluate(
            `WebAssembly.instantiateStreaming(fetch('tiny.wasm')).then((r) => Object.keys(r.instance.exports).length)`,
        );
        assert.equal(exports, 0);
    });
});

describe('the PNG reader', () => {
    test("reads Chromium's screenshot pixel for pixel", async () => {
        const { data } = await page.send('Page.captureScreenshot', {
            format: 'png',
            clip: { x: 0, y: 0, width: 64, height: 48, scale: 1 },
        });
        const image = decodePng(Buffer.from(data, 'base64'));
        assert.deepEqual([image.width, image.height], [64, 48]);
        const expected = await page.evaluate(`Array.from(c.getContext('2d').getImageData(0, 0, 64, 48).data)`);
        assert.deepEqual(Array.from(image.data), expected);
    });

    test('undoes every row filter, in RGB and in RGBA', () => {
        for (const channels of [3, 4]) {
            // Few distinct values, so the predictors' ties (Paeth's especially) come up often.
            const [width, height] = [9, 10];
            let seed = 3;
            const pixels = Array.from({ length: width * height * channels }, () => {
                seed = (seed * 1103515245 + 12345) & 0x7fffffff;
                return [0, 5, 10, 15, 250][seed % 5];
            });
            const image = decodePng(encodePng(width, height, channels, pixels, [0, 1, 2, 3, 4]));
            for (let p = 0; p < width * height; p++) {
                const rgb = pixels.slice(p * channels, p * channels + 3);
                const want = [...rgb, channels === 4 ? pixels[p * 4 + 3] : 255];
                const got = Array.from(image.data.subarray(p * 4, p * 4 + 4));
                assert.deepEqual(got, want, `pixel ${p}, ${channels} channels`);
            }
        }
    });

    test('refuses what it cannot read with a reason', () => {
        const good = encodePng(2, 2, 3, new Array(12).fill(9), [0]);
        const sixteenBit = Buffer.from(good);
        sixteenBit[24] = 16;
        const cases = [
            [Buffer.from('GIF89a...'), /signature/],
            [good.subarray(0, good.length - 14), /claims \d+ bytes past the end/],
            [good.subarray(0, good.length - 12), /cut short/],
            [sixteenBit, /depth 16/],
        ];
        for (const [bytes, reason] of cases) {
            assert.throws(() => decodePng(bytes), reason);
        }
    });

    test('tells a blank screen from a picture, and finds a coloured button', () => {
        const flat = { width: 100, height: 100, data: Buffer.alloc(40000, 40) };
        const scene = { width: 100, height: 100, data: Buffer.alloc(40000) };
        for (let i = 0; i < 10000; i++) {
            scene.data.set([(i * 7) & 255, (i >> 2) & 255, (i * 13) & 255, 255], i * 4);
        }
        scene.data.set([46, 139, 87, 255], (50 * 100 + 60) * 4);
        assert.deepEqual(pictureStats(flat), { colours: 1, topShare: 1, lumaSpread: 0 });
        const stats = pictureStats(scene);
        assert.ok(stats.colours > 1000 && stats.topShare < 0.01 && stats.lumaSpread > 100, JSON.stringify(stats));
        assert.deepEqual(findColour(scene, [46, 139, 87], { tolerance: 0, minPixels: 1 }).centre, [60, 50]);
        assert.equal(findColour(flat, [46, 139, 87]), null);
    });
});

describe('the DevTools client', () => {
    test('two fingers in one touch list reach the page with their ids and places', async () => {
        await page.evaluate('touchLog.length = 0');
        const fingers = [{ x: 100, y: 400, id: 0 }, { x: 850, y: 450, id: 1 }];
        await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers });
        const moved = [{ ...fingers[0], y: 350 }, fingers[1]];
        await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: moved });
        await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        const log = await page.evaluate('touchLog');
        assert.deepEqual(log.slice(0, 3), [
            ['touchstart', [[0, 100, 400]]],
            ['touchstart', [[0, 100, 400], [1, 850, 450]]],
            ['touchmove', [[0, 100, 350], [1, 850, 450]]],
        ]);
        assert.deepEqual(log.at(-1), ['touchend', []]);
    });

    test('reports page exceptions, protocol errors and timeouts as rejections', async () => {
        await assert.rejects(page.evaluate('missingFunction()'), /ReferenceError: missingFunction is not defined/);
        await assert.rejects(page.send('No.suchMethod'), /No.suchMethod.*wasn't found/);
        await assert.rejects(page.evaluate('new Promise(() => {})', 300), /timed out after 300 ms: Runtime.evaluate/);
    });

    test('leaves no browser behind after close', async () => {
        const other = await launch();
        await other.close();
        assert.throws(() => process.kill(other.child.pid, 0), { code: 'ESRCH' });
        await assert.rejects(other.send('Browser.getVersion'), /closed/);
    });
});
