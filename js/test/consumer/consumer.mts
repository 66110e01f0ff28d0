// SPDX-License-Identifier: Apache-2.0
// Type-checked (tsc --noEmit) against the installed package and arangojs's
// own types: the package's bound queries go to db.query() as they are.
import { Database } from "arangojs";
import {
  AqlgenError,
  type BoundQuery,
  documentWarnings,
  generateAQL,
  generateBoundQueries,
  generateQueries,
  locate,
  version,
  type Warning,
} from "aqlgen";

export async function run(db: Database, document: string | Uint8Array): Promise<unknown[]> {
  const results: unknown[] = [];
  for (const query of generateBoundQueries(document)) {
    const cursor = await db.query(query);
    results.push(...(await cursor.all()));
    await db.query(query.query, query.bindVars);
  }
  return results;
}

export function report(document: string): string {
  try {
    const text: string = generateAQL(document);
    const queries: string[] = generateQueries(document);
    const traversals: BoundQuery[] = generateBoundQueries(document, { relations: true });
    const warnings: Warning[] = documentWarnings(document, { boundValues: true });
    const first: BoundQuery | undefined = generateBoundQueries(new TextEncoder().encode(document))[0];
    const value: string | number | boolean | null | undefined = first?.bindVars.v0;
    const { line, column }: { line: number; column: number } = locate(document, 0);
    return `${version} ${text} ${queries.length} ${traversals.length} ${warnings.map((w) => `${w.line}:${w.column} ${w.code}`)} ${value} ${line}:${column}`;
  } catch (error) {
    if (error instanceof AqlgenError) {
      const code:
        | "UnexpectedEnd" | "InvalidCharacter" | "DepthExceeded" | "TypeMismatch" | "InvalidValue" | "IndexOutOfRange"
        | "RelationIndexOutOfRange" | "RelationEntityOutOfRange" | "EmptyEdgeCollection" | "NegativeDepth"
        | "DepthMinAboveMax" | "InvalidDirection" = error.code;
      return `${code} ${error.line}:${error.column} ${error.offset} ${error.path ?? ""} ${error.hint ?? ""} ${error.message}`;
    }
    throw error;
  }
}

// The types say no more than the package gives.
// @ts-expect-error: a document is text or bytes
generateAQL(42);
// @ts-expect-error: a value is a string, a number, a boolean or null
const notAnObject: object = generateBoundQueries("")[0].bindVars.v0;
// @ts-expect-error: warning codes are the library's names
const notACode: Warning["code"] = "Unknown";
