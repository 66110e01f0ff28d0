# SPDX-License-Identifier: Apache-2.0
"""A stand-in for python-arango (which Debian does not package) with the one
call shape the examples use: ArangoClient(hosts=...).db(name, username=...,
password=...).aql.execute(query, bind_vars=...), sending what python-arango
sends for it, POST /_db/NAME/_api/cursor with the query and its bindVars as
JSON (json.dumps, as python-arango's default serializer), and iterating over
the answer's result."""

import base64
import json
import urllib.request


class ArangoClient:
    def __init__(self, hosts="http://127.0.0.1:8529"):
        self.host = hosts.rstrip("/")

    def db(self, name="_system", username="root", password=""):
        return _Database(self.host, name, username, password)


class _Database:
    def __init__(self, host, name, username, password):
        self.aql = _AQL(f"{host}/_db/{name}", base64.b64encode(f"{username}:{password}".encode()).decode())


class _AQL:
    def __init__(self, url, credentials):
        self.url = url
        self.credentials = credentials

    def execute(self, query, count=False, batch_size=None, ttl=None, bind_vars=None, **options):
        data = {"query": query, "count": count}
        if batch_size is not None:
            data["batchSize"] = batch_size
        if ttl is not None:
            data["ttl"] = ttl
        if bind_vars is not None:
            data["bindVars"] = bind_vars
        request = urllib.request.Request(
            f"{self.url}/_api/cursor",
            data=json.dumps(data).encode(),
            headers={"Content-Type": "application/json", "Authorization": f"Basic {self.credentials}"},
            method="POST",
        )
        with urllib.request.urlopen(request, timeout=10) as response:
            return iter(json.loads(response.read())["result"])
