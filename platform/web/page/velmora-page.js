// Starts a Velmora program in its page: its settings come from the query
// string (?VELMORA_SCRIPT=...&VELMORA_FRAMES=...), its output goes to the
// console, and when it ends the canvas keeps its last frame and the page says
// so with the exit code. With ?wait=1 the page waits for velmoraStart(), so a
// test can put its files in place first.
function velmoraPage(name, program) {
  var status = document.getElementById('velmora-status');
  var query = new URLSearchParams(window.location.search);
  var page = window.velmora = {name: name, output: [], ended: false, exitCode: null,
                               started: null, firstFrame: null};
  var line = function(text) {
    page.output.push(text);
    console.log(text);
  };
  window.Module = {
    canvas: document.getElementById('canvas'),
    print: line,
    printErr: line,
    arguments: [],
    preRun: [function() {
      query.forEach(function(value, key) {
        if (key.indexOf('VELMORA_') === 0) Module.ENV[key] = value;
      });
    }],
    onRuntimeInitialized: function() {
      status.textContent = 'Running: the canvas has the keys.';
      if (query.get('wait') === '1') {
        window.velmoraStart = start;
        page.ready = true;
      } else {
        start();
      }
    },
    onExit: function(code) { ended(code); },
    onAbort: function(what) {
      line('aborted: ' + what);
      ended(1);
    },
  };
  function start() {
    page.started = performance.now();
    Module.canvas.focus();
    try {
      Module.callMain([]);
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) throw e;
    }
  }
  function ended(code) {
    if (page.ended) return;
    page.ended = true;
    page.exitCode = code;
    status.textContent = name + ' ended with exit code ' + code + '.';
  }
  var script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
}
