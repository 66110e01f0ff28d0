// SPDX-License-Identifier: Apache-2.0
// The same through require(), type-checked against the installed package.
import aqlgen = require("aqlgen");
import arangojs = require("arangojs");

export async function run(db: arangojs.Database, document: string): Promise<number> {
  let count = 0;
  for (const query of aqlgen.generateBoundQueries(document)) {
    const cursor = await db.query(query);
    count += (await cursor.all()).length;
  }
  return count;
}

export function code(error: unknown): string | undefined {
  return error instanceof aqlgen.AqlgenError ? error.code : undefined;
}
