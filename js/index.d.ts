// SPDX-License-Identifier: Apache-2.0
// aqlgen: AQL query text from query description documents.

/**
 * A query description document: its JSON text, as a string (encoded as
 * UTF-8, a lone surrogate as U+FFFD) or as the bytes of that text.
 */
export type Document = string | Uint8Array;

/** What kind of failure an error is. */
export type ErrorCode =
  | "UnexpectedEnd"
  | "InvalidCharacter"
  | "DepthExceeded"
  | "TypeMismatch"
  | "InvalidValue"
  | "IndexOutOfRange"
  | "RelationIndexOutOfRange"
  | "RelationEntityOutOfRange"
  | "EmptyEdgeCollection"
  | "NegativeDepth"
  | "DepthMinAboveMax"
  | "InvalidDirection";

/** What a warning is about. */
export type WarningCode =
  | "UnknownMember"
  | "NearMissDataType"
  | "NearMissMatchType"
  | "EmptyType"
  | "NoReturn"
  | "EmptyReturnList"
  | "EntityIndexOutOfRange"
  | "DepthMinAboveMax"
  | "RelationIndexOutOfRange"
  | "OperatorFallsToEquality"
  | "EmptyAttributePath"
  | "NoValue"
  | "LikeWildcard"
  | "InexactNumber"
  | "MemberNamedTwice"
  | "BlanksInAttribute"
  | "BareValueOfOtherKind"
  | "RelationsNotWritten"
  | "InvalidDirection"
  | "UnknownDataType"
  | "UnknownMatchType"
  | "LostNegation"
  | "BlanksInType"
  | "MixedScripts"
  | "LoopVariableInAttribute"
  | "BracketsInAttribute"
  | "PatternMatchesAll"
  | "ForeignWildcard"
  | "PlaceholderValue"
  | "NegativeDepth"
  | "InvalidValue";

/** A place in a document: line and column counted from 1, a character (not a byte, nor a UTF-16 unit) counting once. */
export interface Position {
  line: number;
  column: number;
}

/** Something in a document that is no error but most likely not meant. */
export interface Warning extends Position {
  code: WarningCode;
  /** A note tells how the document is read (relations take no part in the query text); a warning, a likely mistake. */
  severity: "warning" | "note";
  message: string;
  /** The likely fix, such as `did you mean "GT"?`, where there is one (aqlgen-convert shows it after "; "). */
  hint?: string;
  /** The byte offset in the document's UTF-8 text. */
  offset: number;
  /**
   * The same place as an index of the document as given: in UTF-16 code units for a string
   * (`document[index]`, as JavaScript indexes strings), the byte offset for a Uint8Array.
   */
  index: number;
}

/** A bind parameter's value: a string, or a bare value (a number, true, false or null). */
export type BindValue = string | number | boolean | null;

/** One query with bind parameters, as arangojs's `db.query()` takes it. */
export interface BoundQuery {
  /** The query, its collection as `@@collection`, attributes as `@a0`, `@a1`, ..., values as `@v0`, `@v1`, .... */
  query: string;
  /** The parameters' values, in the order the query names them. */
  bindVars: Record<string, BindValue>;
}

export interface QueryOptions {
  /**
   * After the entities' queries, one graph traversal per entry of
   * `Return.Relations`, in order (in the bound form its collections are
   * `@@collection0`, `@@collection1` and `@@edges`). Without it relations
   * take no part in any query.
   */
  relations?: boolean;
}

export interface WarningOptions {
  /**
   * The values go out as bind parameters (generateBoundQueries): warn too of
   * each number that a JavaScript number (a double) cannot hold exactly.
   */
  boundValues?: boolean;
  /** The relations' queries are written too ({@link QueryOptions.relations}). */
  relations?: boolean;
}

/** A document the library refused: its message, code and place. */
export declare class AqlgenError extends Error {
  constructor(
    message: string,
    details?: {
      code?: ErrorCode;
      offset?: number;
      index?: number;
      line?: number;
      column?: number;
      path?: string;
      hint?: string;
    },
  );
  readonly name: "AqlgenError";
  readonly code: ErrorCode;
  /** The byte offset in the document's UTF-8 text that the error points at. */
  readonly offset: number;
  /**
   * The same place as an index of the document as given: in UTF-16 code units for a string
   * (`document[index]`), the byte offset for a Uint8Array (the offset when not given).
   */
  readonly index: number;
  readonly line: number;
  readonly column: number;
  /** For a type mismatch inside the document: where the value stands, such as `Entities[1].Constraints[0].Value`. */
  readonly path?: string;
  /** The likely fix, where it is plain; never part of the message. */
  readonly hint?: string;
}

/**
 * The AQL query text of the document: a node block for each entry of
 * `Return.Entities`, each led in by a blank and a line feed.
 * @throws {AqlgenError} when the document cannot be converted
 * @throws {RangeError} when memory runs out
 */
export declare function generateAQL(document: Document, options?: QueryOptions): string;

/** One complete query per entry of `Return.Entities`: each block of generateAQL's text. */
export declare function generateQueries(document: Document, options?: QueryOptions): string[];

/** generateQueries' queries with bind parameters, for `db.query()` as they are. */
export declare function generateBoundQueries(document: Document, options?: QueryOptions): BoundQuery[];

/**
 * The document's warnings, in document order. For a document that fails with a syntax error or a type
 * mismatch, those before the error's offset; for one that fails in the generation (an index out of range,
 * a value without a written form), all of them: the warnings that go with its error, as aqlgen-convert shows.
 */
export declare function documentWarnings(document: Document, options?: WarningOptions): Warning[];

/** What convert gives: the output in its form, or the error, and the warnings that go with it. */
export interface Conversion<Output> {
  /** The output, or null when the document fails. */
  output: Output | null;
  /** documentWarnings' list for the same options (boundValues when the form is "boundQueries"). */
  warnings: Warning[];
  /** The error the document fails with, or null; not thrown. */
  error: AqlgenError | null;
}

export interface ConvertOptions extends QueryOptions {
  /** "text" (generateAQL's), "queries" (generateQueries') or "boundQueries" (generateBoundQueries'); "text" when not given. */
  form?: "text" | "queries" | "boundQueries";
}

/**
 * The output in the form asked for and its warnings, from one read of the document: what
 * generateAQL, generateQueries or generateBoundQueries and documentWarnings give, together.
 * @throws {RangeError} when memory runs out
 */
export declare function convert(document: Document, options?: ConvertOptions & { form?: "text" }): Conversion<string>;
export declare function convert(document: Document, options: ConvertOptions & { form: "queries" }): Conversion<string[]>;
export declare function convert(
  document: Document,
  options: ConvertOptions & { form: "boundQueries" },
): Conversion<BoundQuery[]>;

/** The line and column of a byte offset of the document's UTF-8 text (an offset beyond it: its end). */
export declare function locate(document: Document, offset: number): Position;

/** The library's version, as the package's. */
export declare const version: string;
