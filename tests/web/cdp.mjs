// A small DevTools-protocol client for the browser tests: it starts the system's Chromium headless,
// talks to it over --remote-debugging-pipe (fd 3 carries our commands, fd 4 its replies and events,
// each message JSON ended by a NUL byte) and attaches to page targets in flat mode, so one pipe
// serves every tab. Every wait has a timeout, and the browser's whole process group is killed
// when the client closes, when this process exits, or when the browser stops answering.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

const DEFAULT_TIMEOUT_MS = 15000;

// The browser to run: BT_CHROMIUM if set, else chromium or chromium-browser on PATH.
export function findBrowser(env = process.env) {
    if (env.BT_CHROMIUM) {
        return env.BT_CHROMIUM;
    }
    for (const name of ['chromium', 'chromium-browser']) {
        for (const dir of (env.PATH || '').split(delimiter).filter(Boolean)) {
            const candidate = join(dir, name);
            try {
                accessSync(candidate, constants.X_OK);
                return candidate;
            } catch {
                // not in this folder
            }
        }
    }
    throw new Error('no browser found: install chromium or set BT_CHROMIUM to its path');
}

export function browserArgs(userDataDir, { width = 960, height = 540 } = {}) {
    const args = [
        '--headless=new',
        '--use-angle=swiftshader',
        '--enable-unsafe-swiftshader',
        '--disable-gpu-sandbox',
        '--no-first-run',
        // The machines' closed network refuses connections: keep the browser from trying.
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--disable-quic',
        '--remote-debugging-pipe',
        `--user-data-dir=${userDataDir}`,
        `--window-size=${width},${height}`,
    ];
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox'); // Chromium refuses to start its sandbox as root
    }
    return args;
}

// Resolves with the promise's value, or rejects with `what` once `ms` have passed.
export function withTimeout(promise, ms, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Browser {
    constructor(child, userDataDir, timeoutMs) {
        this.child = child;
        this.userDataDir = userDataDir;
        this.timeoutMs = timeoutMs;
        this.nextId = 1;
        this.pending = new Map(); // id -> {resolve, reject, method}
        this.listeners = new Set(); // {method, sessionId, handler}
        this.stderrTail = [];
        this.closed = false;
        this.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
        this.exited.then(({ code, signal }) => this.failAll(`browser exited (code ${code}, signal ${signal})`));
        child.on('error', () => {}); // a failed kill or write; the exit handler reports a dead browser
        child.stdio[3].on('error', () => {});
        this.readMessages(child.stdio[4]);
        child.stderr.on('data', (chunk) => this.keepStderr(chunk));
        child.stdout.on('data', (chunk) => this.keepStderr(chunk));
        this.killOnExit = () => this.kill();
        process.on('exit', this.killOnExit);
    }

    readMessages(stream) {
        let buffered = Buffer.alloc(0);
        stream.on('data', (chunk) => {
            buffered = Buffer.concat([buffered, chunk]);
            let end;
            while ((end = buffered.indexOf(0)) >= 0) {
                const text = buffered.subarray(0, end).toString('utf8');
                buffered = buffered.subarray(end + 1);
                this.dispatch(JSON.parse(text));
            }
        });
        stream.on('error', () => {}); // the exit handler reports a dead browser
    }

    keepStderr(chunk) {
        this.stderrTail.push(...chunk.toString('utf8').split('\n').filter(Boolean));
        this.stderrTail.splice(0, Math.max(0, this.stderrTail.length - 40));
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const call = this.pending.get(message.id);
            if (!call) {
                return;
            }
            this.pending.delete(message.id);
            if (message.error) {
                call.reject(new Error(`${call.method}: ${message.error.message} (${message.error.code})`));
            } else {
                call.resolve(message.result);
            }
            return;
        }
        for (const l of [...this.listeners]) {
            if (l.method === message.method && (l.sessionId === undefined || l.sessionId === message.sessionId)) {
                l.handler(message.params, message.sessionId);
            }
        }
    }

    failAll(reason) {
        this.closed = true;
        for (const call of this.pending.values()) {
            call.reject(new Error(`${call.method}: ${reason}`));
        }
        this.pending.clear();
    }

    // Sends a command; on a page's session when sessionId is given. Rejects on a protocol error,
    // a dead browser or after the timeout.
    send(method, params = {}, sessionId = undefined, timeoutMs = this.timeoutMs) {
        if (this.closed) {
            return Promise.reject(new Error(`${method}: the browser is closed`));
        }
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) {
            message.sessionId = sessionId;
        }
        const reply = new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
        this.child.stdio[3].write(JSON.stringify(message) + '\0');
        return withTimeout(reply, timeoutMs, method).finally(() => this.pending.delete(id));
    }

    // Calls handler(params, sessionId) for every event of that name (of that session, if given).
    // Returns a function that removes the listener.
    on(method, handler, sessionId = undefined) {
        const listener = { method, sessionId, handler };
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    }

    // The next event of that name for which predicate(params) holds.
    waitForEvent(method, { sessionId, predicate = () => true, timeoutMs = this.timeoutMs } = {}) {
        let off;
        const seen = new Promise((resolve) => {
            off = this.on(method, (params) => predicate(params) && resolve(params), sessionId);
        });
        return withTimeout(seen, timeoutMs, `event ${method}`).finally(() => off());
    }

    // Opens a new tab at url and attaches to it; the Page's commands go to that tab only.
    async newPage(url = 'about:blank') {
        const { targetId } = await this.send('Target.createTarget', { url });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        return new Page(this, targetId, sessionId);
    }

    // Asks the browser to close, then kills what is left and removes the profile folder.
    async close() {
        if (!this.closed) {
            await this.send('Browser.close', {}, undefined, 3000).catch(() => {});
        }
        await withTimeout(this.exited, 3000, 'browser exit').catch(() => {});
        this.kill();
    }

    // Kills the browser's process group at once (safe to call more than once, and from an exit handler).
    kill() {
        process.off('exit', this.killOnExit);
        this.closed = true;
        try {
            process.kill(-this.child.pid, 'SIGKILL');
        } catch {
            // already gone
        }
        try {
            rmSync(this.userDataDir, { recursive: true, force: true });
        } catch {
            // a file still held by a dying renderer: the folder is in tmp and harmless
        }
    }
}

export class Page {
    constructor(browser, targetId, sessionId) {
        this.browser = browser;
        this.targetId = targetId;
        this.sessionId = sessionId;
    }

    send(method, params = {}, timeoutMs = undefined) {
        return this.browser.send(method, params, this.sessionId, timeoutMs);
    }

    on(method, handler) {
        return this.browser.on(method, handler, this.sessionId);
    }

    waitForEvent(method, options = {}) {
        return this.browser.waitForEvent(method, { ...options, sessionId: this.sessionId });
    }

    // Evaluates a JavaScript expression in the page and returns its value (promises awaited).
    // A thrown exception becomes a rejected promise with the page's message.
    async evaluate(expression, timeoutMs = undefined) {
        const { result, exceptionDetails } = await this.send(
            'Runtime.evaluate',
            { expression, returnByValue: true, awaitPromise: true },
            timeoutMs,
        );
        if (exceptionDetails) {
            const text = exceptionDetails.exception?.description || exceptionDetails.text;
            throw new Error(`page threw while evaluating ${expression}: ${text}`);
        }
        return result.value;
    }

    // A PNG of the page as it is now.
    async screenshot(timeoutMs = 30000) {
        const { data } = await this.send('Page.captureScreenshot', { format: 'png' }, timeoutMs);
        return Buffer.from(data, 'base64');
    }

    async close() {
        await this.browser.send('Target.closeTarget', { targetId: this.targetId });
    }
}

// Starts the browser and waits until it answers on the pipe.
export async function launch({
    executable = findBrowser(),
    width = 960,
    height = 540,
    timeoutMs = DEFAULT_TIMEOUT_MS,
} = {}) {
    const userDataDir = mkdtempSync(join(tmpdir(), 'bt-chromium-'));
    const child = spawn(executable, browserArgs(userDataDir, { width, height }), {
        stdio: ['ignore', 'pipe', 'pipe', 'pipe', 'pipe'],
        detached: true, // its own process group, so kill() takes the renderers and the GPU process too
    });
    const started = new Promise((resolve, reject) => {
        child.once('spawn', resolve);
        child.once('error', (e) => reject(new Error(`cannot start ${executable}: ${e.message}`)));
    });
    await started;
    const browser = new Browser(child, userDataDir, timeoutMs);
    try {
        await browser.send('Browser.getVersion', {}, undefined, timeoutMs);
    } catch (e) {
        browser.kill();
        throw new Error(`${e.message}\nbrowser output:\n${browser.stderrTail.join('\n')}`);
    }
    return browser;
}
