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
// huge document does not keep its memory held for the calls after it.
const KEPT_ANSWER = 1 << 22;

const Status = { Ok: 0, Error: 1, Json: 2 };
const ValueTag = { String: 0, Number: 1, True: 2, False: 3, Null: 4 };

/** A document the library refused: the library's message, code and place. */
export class AqlgenError extends Error {
  constructor(message, details = {}) {
    super(message);
    this.name = "AqlgenError";
    this.code = details.code;
    this.offset = details.offset;
    this.line = details.line;
    this.column = details.column;
    if (details.path) this.path = details.path;
    if (details.hint) this.hint = details.hint;
  }
}

function outOfMemory() {
  return new RangeError("aqlgen: out of memory");
}

export function makeApi(module) {
  const m = module;
  let kept = 0; // the kept buffer in the module's memory, and its size
  let keptSize = 0;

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
    } else if (!(document instanceof Uint8Array)) {
      throw new TypeError("aqlgen: the document must be a string or a Uint8Array");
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

  // Calls fn(pointer, size, ...more) on the document; gives its status.
  function call(fn, document, ...more) {
    const stack = m.stackSave();
    let own = 0;
    try {
      const [pointer, size, buffer] = place(document);
      own = buffer;
      return fn(pointer, size, ...more);
    } catch (error) {
      // A C++ exception arrives as a number: with no handlers in the module
      // only std::bad_alloc (and length_error) can leave it. The stack
      // pointer is left where it was thrown; put it back.
      m.stackRestore(stack);
      if (typeof error === "number") {
        m._aqlgen_forget();
        throw outOfMemory();
      }
      throw error;
    } finally {
      if (own) m._aqlgen_release(own);
    }
  }

  function answerText() {
    const data = m._aqlgen_answer_data() >>> 0;
    const size = m._aqlgen_answer_size() >>> 0;
    const text = decoder.decode(m.HEAPU8.subarray(data, data + size));
    if (size > KEPT_ANSWER) m._aqlgen_forget();
    return text;
  }

  function answerPieces() {
    const data = m._aqlgen_pieces_data() >>> 0;
    const size = m._aqlgen_pieces_size() >>> 0;
    return m.HEAPU32.slice(data >>> 2, (data >>> 2) + size);
  }

  function fail() {
    const details = JSON.parse(answerText());
    throw new AqlgenError(details.message, details);
  }

  function generateAQL(document) {
    if (call(m._aqlgen_generate_aql, document) !== Status.Ok) fail();
    return answerText();
  }

  function generateQueries(document) {
    const status = call(m._aqlgen_generate_queries, document);
    if (status === Status.Error) fail();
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

  function generateBoundQueries(document) {
    const status = call(m._aqlgen_generate_bound_queries, document);
    if (status === Status.Error) fail();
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

  function documentWarnings(document) {
    call(m._aqlgen_document_warnings, document);
    return JSON.parse(answerText());
  }

  function locate(document, offset) {
    if (!Number.isSafeInteger(offset) || offset < 0) {
      throw new RangeError("aqlgen: the offset must be a whole number, 0 or more");
    }
    call((pointer, size) => m._aqlgen_locate(pointer, size, Math.min(offset, size)), document);
    const [line, column] = answerPieces();
    return { line, column };
  }

  const versionAt = m._aqlgen_version() >>> 0;
  const version = decoder.decode(m.HEAPU8.subarray(versionAt, m.HEAPU8.indexOf(0, versionAt)));

  return { generateAQL, generateQueries, generateBoundQueries, documentWarnings, locate, AqlgenError, version };
}
