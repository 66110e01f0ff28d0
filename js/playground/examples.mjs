// SPDX-License-Identifier: Apache-2.0
// The playground's example documents (the package's tests convert each one
// with the C++ program too).
export const examples = [
  {
    title: "People and the cities they live in (README)",
    text: `{
  "Return": {"Entities": [0, 1], "Relations": [0]},
  "Entities": [
    {"Type": "Person", "Constraints": [
      {"Attribute": "name",   "Value": "Bo",   "DataType": "text",   "MatchType": "startswith"},
      {"Attribute": "age",    "Value": "30",   "DataType": "number", "MatchType": "GT"},
      {"Attribute": "active", "Value": "true", "DataType": "bool",   "MatchType": "NEQ"}
    ]},
    {"Type": "City"}
  ],
  "Relations": [{"Type": "livesIn", "EntityFrom": 0, "EntityTo": 1, "Depth": {"Min": 1, "Max": 2}}]
}
`,
  },
  {
    title: "One collection, no conditions",
    text: `{
  "Return": {"Entities": [0]},
  "Entities": [{"Type": "City"}]
}
`,
  },
  {
    title: "Names that need backticks, values that need escapes",
    text: `{
  "Return": {"Entities": [0]},
  "Entities": [
    {"Type": "order lines", "Constraints": [
      {"Attribute": "filter.city",  "Value": "Oslo \\"sentrum\\"", "DataType": "text",   "MatchType": "contains"},
      {"Attribute": "total price",  "Value": "-12.5e2",          "DataType": "number", "MatchType": "LET"},
      {"Attribute": "_1",           "Value": "null",             "DataType": "json",   "MatchType": "EQ"}
    ]}
  ]
}
`,
  },
  {
    title: "Warnings: near misses and a member that matches nothing",
    text: `{
  "Return": {"Entities": [0]},
  "Entities": [
    {"Type": "Person", "Constraint": [], "Constraints": [
      {"Attribute": "age", "Value": "30", "DataType": "Number", "MatchType": "gt"}
    ]}
  ],
  "Relations": [{"Type": "knows", "EntityFrom": 0, "EntityTo": 3, "Depth": {"Min": 2, "Max": 1}}]
}
`,
  },
  {
    title: "An error: a number where text belongs",
    text: `{
  "Return": {"Entities": [0]},
  "Entities": [
    {"Type": "Person", "Constraints": [
      {"Attribute": "age", "Value": 30, "DataType": "number", "MatchType": "GT"}
    ]}
  ]
}
`,
  },
];
