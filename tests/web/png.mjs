// Reads the PNGs the browser's screenshots give (8-bit RGB or RGBA, not interlaced) into RGBA
// pixels, and measures whether a picture shows something rather than a blank or one-colour screen.
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 2: 3, 6: 4 }; // colour type -> samples per pixel

function chunks(png) {
    if (png.length < SIGNATURE.length || !png.subarray(0, 8).equals(SIGNATURE)) {
        throw new Error('not a PNG: the signature is missing');
    }
    const found = [];
    for (let at = 8; found.at(-1)?.type !== 'IEND'; ) {
        if (at + 12 > png.length) {
            throw new Error(`PNG cut short: it ends after ${png.length} bytes, before its IEND chunk`);
        }
        const length = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        if (at + 12 + length > png.length) {
            throw new Error(`PNG chunk ${type} claims ${length} bytes past the end of the file`);
        }
        found.push({ type, data: png.subarray(at + 8, at + 8 + length) });
        at += 12 + length;
    }
    return found;
}

function readHeader(ihdr) {
    if (!ihdr || ihdr.length < 13) {
        throw new Error('PNG has no IHDR chunk');
    }
    const header = {
        width: ihdr.readUInt32BE(0),
        height: ihdr.readUInt32BE(4),
        depth: ihdr[8],
        colourType: ihdr[9],
        interlace: ihdr[12],
    };
    if (header.depth !== 8 || !CHANNELS[header.colourType] || header.interlace !== 0) {
        throw new Error(
            `unsupported PNG: depth ${header.depth}, colour type ${header.colourType}, interlace ${header.interlace} ` +
                '(only 8-bit RGB or RGBA, not interlaced)',
        );
    }
    return header;
}

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Undoes each scanline's filter in place: raw holds (1 filter byte + stride) per row.
function unfilter(raw, stride, height, bpp) {
    const out = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const row = y * stride;
        const up = (x) => (y > 0 ? out[row - stride + x] : 0);
        for (let x = 0; x < stride; x++) {
            const left = x >= bpp ? out[row + x - bpp] : 0;
            const upLeft = x >= bpp ? up(x - bpp) : 0;
            let predictor;
            switch (filter) {
                case 0: predictor = 0; break;
                case 1: predictor = left; break;
                case 2: predictor = up(x); break;
                case 3: predictor = (left + up(x)) >> 1; break;
                case 4: predictor = paeth(left, up(x), upLeft); break;
                default: throw new Error(`PNG row ${y} has unknown filter ${filter}`);
            }
            out[row + x] = (line[x] + predictor) & 0xff;
        }
    }
    return out;
}

// {width, height, data}: data is RGBA, 4 bytes a pixel, rows top to bottom.
export function decodePng(png) {
    const all = chunks(png);
    const header = readHeader(all.find((c) => c.type === 'IHDR')?.data);
    const idat = Buffer.concat(all.filter((c) => c.type === 'IDAT').map((c) => c.data));
    const channels = CHANNELS[header.colourType];
    const stride = header.width * channels;
    const raw = inflateSync(idat);
    if (raw.length < (stride + 1) * header.height) {
        throw new Error(`PNG image data holds ${raw.length} bytes, ${(stride + 1) * header.height} needed`);
    }
    const pixels = unfilter(raw, stride, header.height, channels);
    if (channels === 4) {
        return { width: header.width, height: header.height, data: pixels };
    }
    const data = Buffer.alloc(header.width * header.height * 4);
    for (let i = 0, o = 0; i < pixels.length; i += 3, o += 4) {
        data[o] = pixels[i];
        data[o + 1] = pixels[i + 1];
        data[o + 2] = pixels[i + 2];
        data[o + 3] = 255;
    }
    return { width: header.width, height: header.height, data };
}

export function pixelAt(image, x, y) {
    const i = (y * image.width + x) * 4;
    return [image.data[i], image.data[i + 1], image.data[i + 2], image.data[i + 3]];
}

// What a picture holds: distinct colours (at 5 bits a channel, so noise does not count), the
// share of the most common one, and the luminance spread between the 5th and 95th percentile.
export function pictureStats(image) {
    const counts = new Map();
    const histogram = new Array(256).fill(0);
    const pixels = image.width * image.height;
    for (let i = 0; i < pixels * 4; i += 4) {
        const [r, g, b] = [image.data[i], image.data[i + 1], image.data[i + 2]];
        const key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        counts.set(key, (counts.get(key) || 0) + 1);
        histogram[Math.round(0.2126 * r + 0.7152 * g + 0.0722 * b)]++;
    }
    const percentile = (share) => {
        let seen = 0;
        for (let l = 0; l < 256; l++) {
            seen += histogram[l];
            if (seen >= share * pixels) {
                return l;
            }
        }
        return 255;
    };
    return {
        colours: counts.size,
        topShare: Math.max(...counts.values()) / pixels,
        lumaSpread: percentile(0.95) - percentile(0.05),
    };
}

// Bounding box of the pixels within `tolerance` of an [r, g, b] colour, or null if there are fewer
// than minPixels of them.
export function findColour(image, rgb, { tolerance = 10, minPixels = 200 } = {}) {
    let count = 0;
    let [x0, y0, x1, y1] = [Infinity, Infinity, -1, -1];
    for (let y = 0; y < image.height; y++) {
        for (let x = 0; x < image.width; x++) {
            const i = (y * image.width + x) * 4;
            const near = [0, 1, 2].every((c) => Math.abs(image.data[i + c] - rgb[c]) <= tolerance);
            if (near) {
                count++;
                [x0, y0, x1, y1] = [Math.min(x0, x), Math.min(y0, y), Math.max(x1, x), Math.max(y1, y)];
            }
        }
    }
    if (count < minPixels) {
        return null;
    }
    return { x: x0, y: y0, width: x1 - x0 + 1, height: y1 - y0 + 1, count, centre: [(x0 + x1) / 2, (y0 + y1) / 2] };
}
