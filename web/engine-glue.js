// Joined to the front of the WebAssembly engine's tarvik.js (emscripten's
// --pre-js): the engine's command input and output. In a browser, tarvik.js
// is itself the page's worker: each message the page posts is one line of
// input and each line the engine writes comes back as one message (and
// {exit: status} when the program ends; tarvik.js?arg=bench&arg=8 is
// the program run with the arguments bench 8). Under node the lines are those of
// standard input and the output goes to standard output, as natively.
(function () {
  if (Module['ENVIRONMENT_IS_PTHREAD']) return;  // a search thread's copy
  var ready = false;
  var pending = [];  // what came before the runtime was up; null: the end
  // the program's end unwinds the call that ended it with an ExitStatus
  function isExit(error) {
    return error === 'unwind' || (error && error.name === 'ExitStatus');
  }
  function deliver(line) {
    try {
      if (line === null)
        Module['ccall']('tarvik_close', null, [], []);
      else
        Module['ccall']('tarvik_post', null, ['string'], [line]);
    } catch (error) {
      if (!isExit(error)) throw error;
    }
  }
  function send(line) {
    if (ready)
      deliver(line);
    else
      pending.push(line);
  }
  Module['onRuntimeInitialized'] = function () {
    ready = true;
    while (pending.length) deliver(pending.shift());
  };
  var isNode = typeof process == 'object' && typeof process.versions == 'object' &&
               typeof process.versions.node == 'string';
  if (isNode) {
    // bench, perft and the other arguments read no input
    if (process.argv.length > 2) return;
    var rest = '';
    process.stdin.setEncoding('utf8');
    process.stdin.on('data', function (chunk) {
      var lines = (rest + chunk).split('\n');
      rest = lines.pop();
      lines.forEach(function (line) { send(line.replace(/\r$/, '')); });
    });
    process.stdin.on('end', function () {
      if (rest) send(rest.replace(/\r$/, ''));
      rest = '';
      send(null);
    });
  } else if (typeof importScripts == 'function') {
    Module['print'] = function (line) { postMessage(line); };
    Module['printErr'] = function (line) { console.warn(line); };
    Module['onExit'] = function (status) { postMessage({exit: status}); };
    // an end of the program that comes from a search thread is no error
    self.addEventListener('error', function (event) {
      if (isExit(event.error)) event.preventDefault();
    });
    // a build with threads must tell its threads where tarvik.js is: the
    // script of this worker
    Module['mainScriptUrlOrBlob'] = self.location.href;
    // tarvik.js?arg=bench runs the program with the argument bench
    var args = new URL(self.location.href).searchParams.getAll('arg');
    if (args.length) Module['arguments'] = args;
    self.onmessage = function (event) {
      if (typeof event.data == 'string') send(event.data);
    };
  }
})();
