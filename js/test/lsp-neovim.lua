-- SPDX-License-Identifier: Apache-2.0
-- Neovim's own LSP client on aqlgen-lsp, headless, as a person would use
-- it: open a document, see the diagnostics, apply the code action of one,
-- type a new mistake, complete a MatchType word, hover over a condition.
-- What it saw goes to $AQLGEN_NVIM_OUT as JSON, for lsp-neovim.test.mjs.
local out = os.getenv("AQLGEN_NVIM_OUT")
local result = { steps = {} }

local function seen(buf)
  local list = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    local lsp = (d.user_data or {}).lsp or {}
    table.insert(list, {
      lnum = d.lnum, col = d.col, end_lnum = d.end_lnum, end_col = d.end_col,
      severity = d.severity, message = d.message, code = lsp.code or d.code,
    })
  end
  table.sort(list, function(a, b) return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col) end)
  return list
end

local function text(buf)
  return table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, false), "\n")
end

-- The first place of a plain text in the buffer, as a 0-based line and byte column.
local function find(buf, needle)
  for i, line in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
    local at = string.find(line, needle, 1, true)
    if at then return i - 1, at - 1 end
  end
  error("not in the buffer: " .. needle)
end

local ok, err = pcall(function()
  vim.cmd("edit " .. vim.fn.fnameescape(os.getenv("AQLGEN_NVIM_DOC")))
  local buf = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({
    name = "aqlgen",
    cmd = { os.getenv("AQLGEN_NODE"), os.getenv("AQLGEN_LSP"), "--stdio" },
    root_dir = vim.fn.getcwd(),
    init_options = { debounce = 20 },
  })
  vim.lsp.buf_attach_client(buf, id)
  local client = vim.lsp.get_client_by_id(id)
  local uri = vim.uri_from_bufnr(buf)

  -- Waits for the diagnostics to be other than before (the server's verdict on the latest text).
  local before = nil
  local function wait()
    vim.wait(15000, function()
      local now = vim.fn.json_encode(seen(buf))
      return now ~= "[]" and now ~= before
    end, 20)
    before = vim.fn.json_encode(seen(buf))
    return seen(buf)
  end
  local function request(method, params)
    local answer, problem = client.request_sync(method, params, 15000, buf)
    if not answer then error(method .. ": " .. tostring(problem)) end
    if answer.err then error(method .. ": " .. vim.inspect(answer.err)) end
    return answer.result
  end

  -- Open: the warnings of the document as written.
  result.opened = wait()
  result.encoding = client.offset_encoding

  -- A code action at the MatchType warning, applied.
  local lnum, col = find(buf, '"gt"')
  -- The line's diagnostics back in the protocol's form, as Neovim's own code action request sends them.
  local lspDiagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, lnum)
  local actions = request("textDocument/codeAction", {
    textDocument = { uri = uri },
    range = lspDiagnostics[1].range,
    context = { diagnostics = lspDiagnostics },
  })
  result.action = actions[1].title
  vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)
  result.fixed = wait()
  result.fixedText = text(buf)

  -- Typing a new mistake: a field's name misspelt.
  lnum, col = find(buf, '"Attribute": "name"')
  vim.api.nvim_buf_set_text(buf, lnum, col + 1, lnum, col + 10, { "Atribute" })
  result.typed = wait()

  -- Completion of a MatchType word, its first offer applied.
  lnum, col = find(buf, '"MatchType": "GT"')
  local items = request("textDocument/completion", {
    textDocument = { uri = uri }, position = { line = lnum, character = col + 14 },
  })
  items = items.items or items
  result.offers = {}
  for _, item in ipairs(items) do table.insert(result.offers, item.label) end
  local choice
  for _, item in ipairs(items) do if item.label == "GET" then choice = item end end
  vim.lsp.util.apply_text_edits({ choice.textEdit }, buf, client.offset_encoding)
  result.completedLine = vim.api.nvim_buf_get_lines(buf, lnum, lnum + 1, false)[1]

  -- Hover over the condition that was just completed.
  local hover = request("textDocument/hover", {
    textDocument = { uri = uri }, position = { line = lnum, character = col + 3 },
  })
  result.hover = hover.contents.value
  vim.lsp.stop_client(id)
end)
if not ok then result.error = tostring(err) end
local file = io.open(out, "w")
file:write(vim.fn.json_encode(result))
file:close()
vim.cmd("qa!")
