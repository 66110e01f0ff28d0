# SPDX-License-Identifier: Apache-2.0
"""Query description documents made from a seed, for comparing two builds
(tools/compare-builds): repeated members, nulls, unknown and misspelt
members, every vocabulary word and near misses, relations, type mismatches,
truncations and stray bytes, indented copies.

    python3 tools/document_corpus.py OUTDIR [SEED [COUNT]]
"""
import json, random, sys, os
random.seed(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
DT = ["text", "number", "bool", "date", "", "Text", "TEXT", "nubmer", "numbr", " text", "string", "int", None]
MT = ["contains", "startswith", "endswith", "GT", "LT", "GET", "LET", "NEQ", "", "gt", "Contains", "startsWith",
      "not contains", "$gt", ">=", "equals", "neq", "EQ", "like", None, "begins", "GTE"]
VALS = ["Bo", "30", "-2.5", "1e3", "true", "false", "null", "", "thirty", "30 ", "50%", "a_b", "x\\y", "q\"t",
        "é", "9007199254740993", "0.1", "True", "007", None, "\u0000", "line\nfeed", "1,5"]
ATTR = ["name", "age", "address.city", "first name", "2nd", "", "a..b", " name", "x.age", "tags[0]", "_key", "nаme",
        None, "a.", "price2", "`t`"]
TYPES = ["Person", "City", "", "Person ", "n0", "s", "e", "my-coll", None, "Pеrson", "x"]
KEYS = {"Attribute": ["Attribute", "attribute", "ATTRIBUTE", "Atribute", "attr"],
        "Value": ["Value", "value", "Valeu", "val"],
        "DataType": ["DataType", "datatype", "Datatype", "dataType", "Data_Type"],
        "MatchType": ["MatchType", "matchtype", "Matchtype", "Mathtype"]}

def pick(l):
    return random.choice(l)

def cond():
    if random.random() < 0.04:
        return None
    d = []
    for f in ["Attribute", "Value", "DataType", "MatchType"]:
        src = {"Attribute": ATTR, "Value": VALS, "DataType": DT, "MatchType": MT}[f]
        if random.random() < 0.9:
            key = f if random.random() < 0.8 else pick(KEYS[f])
            d.append((key, pick(src)))
            if random.random() < 0.05:
                d.append((f, pick(src)))
    if random.random() < 0.05:
        d.append(("Comment", "x"))
    if random.random() < 0.02:
        d.append(("Value", 30))  # type mismatch
    random.shuffle(d)
    return Obj(d)

def entity():
    if random.random() < 0.03:
        return None
    d = []
    if random.random() < 0.9:
        d.append(("Type" if random.random() < 0.9 else "type", pick(TYPES)))
    if random.random() < 0.85:
        d.append(("Constraints", [cond() for _ in range(random.randint(0, 4))]))
        if random.random() < 0.05:
            d.append(("Constraints", [cond() for _ in range(random.randint(0, 3))]))
    if random.random() < 0.03:
        d.append(("Constraints", None))
    random.shuffle(d)
    return Obj(d)

def relation(n):
    d = []
    if random.random() < 0.9:
        d.append(("Type", pick(["livesIn", "knows", "", "e", "n1", None])))
    for k in ["EntityFrom", "EntityTo"]:
        if random.random() < 0.9:
            d.append((k, random.choice([0, 1, 2, n, -1, 0, 1])))
    if random.random() < 0.7:
        dep = []
        if random.random() < 0.8:
            dep.append(("Min", random.choice([0, 1, 2, 3, -1])))
        if random.random() < 0.8:
            dep.append(("Max", random.choice([0, 1, 2, 5, -1])))
        if random.random() < 0.03:
            dep.append(("Max", 1.5))
        d.append(("Depth", Obj(dep)))
    if random.random() < 0.6:
        d.append(("Constraints", [cond() for _ in range(random.randint(0, 2))]))
    if random.random() < 0.1:
        d.append(("Direction", pick(["OUTBOUND", "inbound", "ANY", "sideways"])))
    random.shuffle(d)
    return Obj(d)

class Obj(list):
    pass

def enc(v):
    if isinstance(v, Obj):
        return "{" + ",".join(json.dumps(k) + ":" + enc(x) for k, x in v) + "}"
    if isinstance(v, list):
        return "[" + ",".join(enc(x) for x in v) + "]"
    return json.dumps(v, ensure_ascii=random.random() < 0.5)

def doc():
    n = random.randint(0, 4)
    ents = [entity() for _ in range(n)]
    rels = [relation(n) for _ in range(random.randint(0, 2))] if random.random() < 0.5 else None
    top = []
    if random.random() < 0.93:
        ret = [("Entities", [random.choice(list(range(max(n, 1))) + [0, 1, n, -1]) for _ in range(random.randint(0, 3))])]
        if rels is not None and random.random() < 0.8:
            ret.append(("Relations", [random.choice([0, 1, 2, -1]) for _ in range(random.randint(0, 2))]))
        if random.random() < 0.05:
            ret.append(("Entities", None))
        top.append(("Return", Obj(ret)))
    top.append(("Entities", ents))
    if random.random() < 0.05:
        top.append(("Entities", [entity() for _ in range(random.randint(0, 2))]))
    if rels is not None:
        top.append(("Relations", rels))
    if random.random() < 0.05:
        top.append(("$schema", "x"))  # what editors add
    if random.random() < 0.03:
        top.append(("Entitys", []))
    random.shuffle(top)
    text = enc(Obj(top))
    r = random.random()
    if r < 0.04:
        text = text[: random.randint(0, len(text))]
    elif r < 0.06:
        i = random.randint(0, len(text))
        text = text[:i] + random.choice(["x", ",", "]", "\"", "{"]) + text[i:]
    elif r < 0.08:
        text = json.dumps(json.loads(text), indent=2, ensure_ascii=False)
    return text

for i in range(int(sys.argv[3]) if len(sys.argv) > 3 else 3000):
    with open(os.path.join(out, "g%05d.json" % i), "w", encoding="utf-8", errors="surrogatepass") as f:
        f.write(doc())
