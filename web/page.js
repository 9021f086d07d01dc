// The page around the game's module (powder.js): what its address asks for, the loading bar, the saved files in
// the browser's storage, messages, and what the module reports, kept for whoever looks (window.powder).
//
// Address: ?level=FILE (again for more levels), &replay=FILE, &scene=FILE, &hashEvery=N, &speed=N (frames run
// for each shown), &draw=0 (run them undrawn). A FILE the server has is fetched; any other names a file of the
// bundled data (levels/trail.json).
'use strict';

(function () {
    const params = new URLSearchParams(location.search);
    const canvas = document.getElementById('canvas');
    const loading = document.getElementById('loading');
    const loadingText = document.getElementById('loading-text');
    const bar = document.querySelector('#bar > div');
    const message = document.getElementById('message');
    const startedAt = performance.now();

    let resolveReady;
    let rejectReady;
    const ready = new Promise((resolve, reject) => {
        resolveReady = resolve;
        rejectReady = reject;
    });
    ready.catch(() => {});

    let syncing = false;
    let syncAgain = false;
    const page = {
        lines: [],
        errorText: null,
        firstFrameMs: null,
        persisted: 0,
        line(text) {
            page.lines.push(text);
        },
        error(text) {
            page.errorText = text;
            loading.style.display = 'none';
            message.textContent = text;
            message.style.display = 'block';
            rejectReady(new Error(text));
        },
        firstFrame() {
            page.firstFrameMs = performance.now() - startedAt;
            loading.style.display = 'none';
            resolveReady();
        },
        // Writes /save through to IndexedDB; a write asked for while one runs follows it.
        persist() {
            if (syncing) {
                syncAgain = true;
                return;
            }
            syncing = true;
            Module.FS.syncfs(false, (problem) => {
                syncing = false;
                if (problem) {
                    console.warn('powder: the saved progress could not be stored:', problem);
                } else {
                    page.persisted += 1;
                }
                if (syncAgain) {
                    syncAgain = false;
                    page.persist();
                }
            });
        },
    };

    function call(name, types, values) {
        return JSON.parse(Module.ccall(name, 'string', types || [], values || []));
    }

    window.powder = {
        page,
        ready,
        status: () => call('powder_status'),
        worldToPage: (x, y, z) => call('powder_world_to_page', ['number', 'number', 'number'], [x, y, z]),
        detonator: () => call('powder_detonator'),
        button: (name) => call('powder_button', ['string'], [name]),
    };

    function progress(fraction, text) {
        bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
        if (text) {
            loadingText.textContent = text;
        }
    }

    // The module's arguments, in the order of the address; files the server has are fetched first.
    const wanted = [];
    for (const [key, value] of params) {
        const flag = {level: '--level', replay: '--replay', scene: '--scene', hashEvery: '--hash-every',
                      speed: '--speed', draw: '--draw'}[key];
        if (flag) {
            wanted.push({flag, value, file: ['level', 'replay', 'scene'].includes(key)});
        }
    }

    async function fetchFiles() {
        const fetched = [];
        for (const [i, item] of wanted.entries()) {
            if (!item.file) {
                continue;
            }
            let response = null;
            try {
                response = await fetch(item.value, {cache: 'no-store'});
            } catch (failure) {
                response = null;
            }
            if (response && response.ok) {
                // Inside the bundled data's folder, which the module works in: a scene is named from there.
                const name = 'fetched/' + i + '-' + item.value.replace(/[^A-Za-z0-9._-]/g, '_');
                fetched.push({item, name, data: new Uint8Array(await response.arrayBuffer())});
            }
        }
        return fetched;
    }
    const fetching = fetchFiles();

    function toArguments() {
        const list = [];
        for (const item of wanted) {
            list.push(item.flag, item.path || item.value);
        }
        return list;
    }

    // Sound may start only once the player has touched the page.
    function resumeSound() {
        const context = Module.SDL2 && Module.SDL2.audioContext;
        if (context && context.state === 'suspended') {
            context.resume();
        }
    }
    for (const kind of ['pointerdown', 'touchend', 'keydown']) {
        window.addEventListener(kind, resumeSound, {capture: true, passive: true});
    }

    window.Module = {
        canvas,
        arguments: [],
        powderPage: page,
        preRun: [() => {
            const FS = Module.FS;
            FS.mkdir('/save');
            FS.mount(FS.filesystems.IDBFS, {}, '/save');
            FS.mkdirTree('/assets/fetched');
            Module.addRunDependency('powder-files');
            const restore = new Promise((resolve) => {
                FS.syncfs(true, (problem) => {
                    if (problem) {
                        console.warn('powder: no saved progress could be read:', problem);
                    }
                    resolve();
                });
            });
            Promise.all([restore, fetching]).then(([, fetched]) => {
                for (const file of fetched) {
                    FS.writeFile('/assets/' + file.name, file.data);
                    file.item.path = file.name;
                }
                // The module took this very list when it started: filled in place.
                Module.arguments.push(...toArguments());
                Module.removeRunDependency('powder-files');
            });
        }],
        setStatus(text) {
            // The data package reports "Downloading data... (done/total)".
            const counts = /\((\d+)\/(\d+)\)/.exec(text || '');
            if (counts && Number(counts[2]) > 0) {
                progress(Number(counts[1]) / Number(counts[2]), 'Loading the levels');
            } else if (text) {
                progress(0.95, 'Starting');
            }
        },
        monitorRunDependencies(left) {
            if (left === 0) {
                progress(1, 'Starting');
            }
        },
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        onAbort(what) {
            page.error('The game stopped: ' + what);
        },
    };

    window.addEventListener('error', (event) => {
        if (!page.errorText && String(event.message || '').includes('WebAssembly')) {
            page.error('The game could not start: ' + event.message);
        }
    });
    progress(0.02, 'Loading');
})();
