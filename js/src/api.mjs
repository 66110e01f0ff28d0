// SPDX-License-Identifier: Apache-2.0
// The package's functions over the WebAssembly module (src/binding.cpp): the
// document goes into the module's memory as UTF-8, one call converts it, and
// the answer comes back as text, cut into pieces where the module says.
//
// This file is the one source of both the ES module and the CommonJS form
// (scripts/build.mjs writes the latter); it imports nothing.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Documents of up to this many UTF-16 units are encoded straight into a
// buffer kept between calls (three bytes a unit at most); longer ones are
// encoded first and get a buffer of their own for the one call.
const KEPT_UNITS = 1 << 20;

// An answer larger than this is let go after it has been read, so that one
// huge document does not keep its memory held for the calls after it; an
// instance whose memory grew larger than LARGE_MEMORY is let go altogether.
const KEPT_ANSWER = 1 << 22;
const LARGE_MEMORY = 1 << 28;

const Status = { Ok: 0, Error: 1, Json: 2 };
const ValueTag = { String: 0, Number: 1, True: 2, False: 3, Null: 4 };
const Form = { text: 0, queries: 1, boundQueries: 2 };

/** A document the library refused: the library's message, code and place. */
export class AqlgenError extends Error {
  constructor(message, details = {}) {
    super(message);
    this.name = "AqlgenError";
    this.code = details.code;
    this.offset = details.offset;
    this.index = details.index ?? details.offset;
    this.line = details.line;
    this.column = details.column;
    if (details.path) this.path = details.path;
    if (details.hint) this.hint = details.hint;
  }
}

const OUT_OF_MEMORY = "aqlgen: out of memory";
const TOO_LONG = "aqlgen: the answer is longer than a JavaScript string can be";

// The library names a byte from 0x80 up that the grammar refuses as its
// UTF-8 lead byte ('\xc3'); a string holds a character there, not bytes, so
// the message names the string's own character at the error's index ('é'),
// escaped where it would not show ('\u2028', a lone '\ud800').
function messageOf(details, document) {
  if (typeof document !== "string" || details.code !== "InvalidCharacter") return details.message;
  const shown = /'\\x([0-9a-f]{2})'/.exec(details.message);
  const point = document.codePointAt(details.index);
  if (!shown || parseInt(shown[1], 16) < 0x80 || point === undefined) return details.message;
  const character = String.fromCodePoint(point);
  const hidden = (point >= 0xd800 && point <= 0xdfff) || /[\p{C}\p{Z}]/u.test(character);
  const hex = point.toString(16);
  const display = !hidden ? character : point > 0xffff ? `\\u{${hex}}` : `\\u${hex.padStart(4, "0")}`;
  return details.message.replace(shown[0], `'${display}'`);
}

// newInstance() gives a started instance of the module (an Emscripten
// Module object), synchronously.
export function makeApi(newInstance) {
  let m = null; // the instance in use
  let kept = 0; // the kept buffer in its memory, and its size
  let keptSize = 0;

  function current() {
    if (!m) {
      m = newInstance();
      kept = 0;
      keptSize = 0;
    }
    return m;
  }

  // Grows the kept buffer to size bytes at least.
  function keepBuffer(size) {
    if (size <= keptSize) return;
    if (kept) m._aqlgen_release(kept);
    kept = 0;
    keptSize = 0;
    const grown = Math.max(size, 4096);
    kept = m._aqlgen_allocate(grown) >>> 0;
    keptSize = grown;
  }

  // Puts the document into the module's memory: [pointer, size, own], own
  // being a buffer to give back after the call (0 for the kept one).
  function place(document) {
    if (typeof document === "string") {
      if (document.length <= KEPT_UNITS) {
        keepBuffer(document.length * 3);
        const { written } = encoder.encodeInto(document, m.HEAPU8.subarray(kept, kept + keptSize));
        return [kept, written, 0];
      }
      document = encoder.encode(document);
    }
    const size = document.length;
    let pointer;
    let own = 0;
    if (size <= KEPT_UNITS * 3) {
      keepBuffer(size);
      pointer = kept;
    } else {
      pointer = own = m._aqlgen_allocate(size) >>> 0;
    }
    m.HEAPU8.set(document, pointer);
    return [pointer, size, own];
  }

  // Calls the module's function name(pointer, size, ...more) on the
  // document; gives its status.
  function call(name, document, ...more) {
    // By its tag, so that a Uint8Array of another realm (a vm context, an iframe) is one too.
    if (typeof document !== "string" && Object.prototype.toString.call(document) !== "[object Uint8Array]") {
      throw new TypeError("aqlgen: the document must be a string or a Uint8Array");
    }
    const module = current();
    let own = 0;
    try {
      const [pointer, size, buffer] = place(document);
      own = buffer;
      return module[name](pointer, size, ...more);
    } catch (error) {
      // A failure inside the module (memory ran out, or it aborted) leaves
      // it holding whatever the call had built: the next call gets a new
      // instance, and this one goes to the garbage collector.
      m = null;
      if (error instanceof RangeError && error.message === OUT_OF_MEMORY) throw new RangeError(OUT_OF_MEMORY);
      throw error;
    } finally {
      if (own && m === module) module._aqlgen_release(own);
    }
  }

  function answerText() {
    const data = m._aqlgen_answer_data() >>> 0;
    const size = m._aqlgen_answer_size() >>> 0;
    let text;
    try {
      text = decoder.decode(m.HEAPU8.subarray(data, data + size));
    } catch (error) {
      m = null;
      throw new RangeError(TOO_LONG, { cause: error });
    }
    return text;
  }

  // After an answer has been read (and its pieces, which the module's next
  // call may overwrite): a large answer's memory is given back, and as
  // memory never shrinks, an instance that grew large for one document is
  // let go, and the next call starts a new one.
  function done(result) {
    if (m) {
      const held = (m._aqlgen_answer_size() >>> 0) + 4 * (m._aqlgen_pieces_size() >>> 0);
      if (held > KEPT_ANSWER) m._aqlgen_forget();
      if (m.HEAPU8.length > LARGE_MEMORY) m = null;
    }
    return result;
  }

  // A view of the pieces: good until the module is next called.
  function answerPieces() {
    const data = m._aqlgen_pieces_data() >>> 0;
    const size = m._aqlgen_pieces_size() >>> 0;
    return m.HEAPU32.subarray(data >>> 2, (data >>> 2) + size);
  }

  // The error in the answer, its stack starting where caller was called.
  // A Uint8Array's index is its byte offset: the module counts a string's.
  function answerError(caller, document) {
    const details = JSON.parse(answerText());
    if (typeof document !== "string") details.index = details.offset;
    const error = new AqlgenError(messageOf(details, document), details);
    if (Error.captureStackTrace) Error.captureStackTrace(error, caller);
    return error;
  }

  // Throws the error in the answer.
  function fail(caller, document) {
    const error = answerError(caller, document);
    done();
    throw error;
  }

  function generateAQL(document, options = {}) {
    // With the relations' queries: every query, each led in as a block is,
    // as the library's one read writes the text.
    const status = options.relations
      ? call("_aqlgen_convert", document, Form.text, 1)
      : call("_aqlgen_generate_aql", document);
    if (status !== Status.Ok) fail(generateAQL, document);
    return done(answerText());
  }

  // The queries in the answer, by the status the module gave.
  function answerQueries(status) {
    const pieces = status === Status.Ok ? answerPieces() : null;
    const text = answerText();
    if (!pieces) return JSON.parse(text).queries;
    const queries = new Array(pieces[0]);
    let start = 0;
    for (let i = 0; i < queries.length; i++) {
      const end = pieces[i + 1];
      queries[i] = text.slice(start, end);
      start = end;
    }
    return queries;
  }

  function generateQueries(document, options = {}) {
    const status = call("_aqlgen_generate_queries", document, options.relations ? 1 : 0);
    if (status === Status.Error) fail(generateQueries, document);
    return done(answerQueries(status));
  }

  // The bound queries in the answer, by the status the module gave.
  function answerBoundQueries(status) {
    const pieces = status === Status.Ok ? answerPieces() : null;
    const text = answerText();
    if (!pieces) return JSON.parse(text).queries;
    const queries = new Array(pieces[0]);
    let at = 1;
    let start = 0;
    for (let i = 0; i < queries.length; i++) {
      const queryEnd = pieces[at++];
      const query = text.slice(start, queryEnd);
      start = queryEnd;
      const bindVars = {};
      for (let count = pieces[at++]; count > 0; count--) {
        const nameEnd = pieces[at++];
        const name = text.slice(start, nameEnd);
        start = nameEnd;
        const tag = pieces[at++];
        let value = null;
        if (tag === ValueTag.String || tag === ValueTag.Number) {
          const valueEnd = pieces[at++];
          const spelling = text.slice(start, valueEnd);
          start = valueEnd;
          value = tag === ValueTag.String ? spelling : Number(spelling);
        } else if (tag !== ValueTag.Null) {
          value = tag === ValueTag.True;
        }
        bindVars[name] = value;
      }
      queries[i] = { query, bindVars };
    }
    return queries;
  }

  function generateBoundQueries(document, options = {}) {
    const status = call("_aqlgen_generate_bound_queries", document, options.relations ? 1 : 0);
    if (status === Status.Error) fail(generateBoundQueries, document);
    return done(answerBoundQueries(status));
  }

  // Warnings from their JSON text; a Uint8Array's index is its byte offset.
  function warningsOf(text, document) {
    const warnings = JSON.parse(text);
    if (typeof document !== "string") for (const warning of warnings) warning.index = warning.offset;
    return warnings;
  }

  function documentWarnings(document, options = {}) {
    call("_aqlgen_document_warnings", document, options.boundValues ? 1 : 0, options.relations ? 1 : 0);
    return done(warningsOf(answerText(), document));
  }

  // The output in the form asked for and its warnings, from one read of the
  // document; a document that fails gives its error, not a throw.
  function convert(document, options = {}) {
    const form = options.form ?? "text";
    if (!Object.hasOwn(Form, form)) {
      throw new TypeError('aqlgen: form must be "text", "queries" or "boundQueries"');
    }
    const status = call("_aqlgen_convert", document, Form[form], options.relations ? 1 : 0);
    const data = m._aqlgen_warnings_data() >>> 0;
    const size = m._aqlgen_warnings_size() >>> 0;
    const warnings = warningsOf(decoder.decode(m.HEAPU8.subarray(data, data + size)), document);
    if (status === Status.Error) return done({ output: null, warnings, error: answerError(convert, document) });
    const output =
      form === "text" ? answerText() : form === "queries" ? answerQueries(status) : answerBoundQueries(status);
    return done({ output, warnings, error: null });
  }

  function locate(document, offset) {
    if (!Number.isSafeInteger(offset) || offset < 0) {
      throw new RangeError("aqlgen: the offset must be a whole number, 0 or more");
    }
    // The module's size_t is 32 bits; no document is that long.
    call("_aqlgen_locate", document, Math.min(offset, 0xffffffff));
    const [line, column] = answerPieces();
    return done({ line, column });
  }

  const first = current();
  const versionAt = first._aqlgen_version() >>> 0;
  const version = decoder.decode(first.HEAPU8.subarray(versionAt, first.HEAPU8.indexOf(0, versionAt)));

  return {
    generateAQL,
    generateQueries,
    generateBoundQueries,
    documentWarnings,
    convert,
    locate,
    AqlgenError,
    version,
  };
}
