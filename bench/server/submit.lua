-- wrk script: confirmed submissions as a browser makes them. Each thread
-- fetches confirmation forms (GET with price and state), keeps their one-time
-- tokens and posts them back; a 303 is a submission the server has durably
-- stored. done() prints "submissions N", "refused N" and "forms N" (the
-- forms fetched during the run) for the caller.
--
-- Arguments after "--" choose a mode:
--   fetch DIR  only fetch forms, each thread writing its tokens to DIR/tokens-ID;
--   post DIR   post the tokens read from DIR/tokens-ID first, fetching forms
--              again only once they are used up.
local program = "/cgi-bin/vexo/vexo.exe"
local price, state = "2.49", "Texas"
local tokenField = 'name="token" value="'
local tokens = {}
local mode, folder, saved, form
stored, refused, forms = 0, 0, 0 -- globals: done() reads them with thread:get()
local threads = {}

function setup(thread)
    table.insert(threads, thread)
    thread:set("id", #threads)
end

function init(args)
    mode, folder = args[1], args[2]
    -- Laid out once, here: only now does wrk know the Host header.
    form = wrk.format("GET", program .. "?price=" .. price .. "&state=" .. state)
    if mode == "fetch" then
        saved = assert(io.open(folder .. "/tokens-" .. id, "w"))
    elseif mode == "post" then
        for token in io.lines(folder .. "/tokens-" .. id) do
            table.insert(tokens, token)
        end
    end
end

local posted = { ["Content-Type"] = "application/x-www-form-urlencoded" }
local fields = "price=" .. price .. "&state=" .. state .. "&token="

function request()
    local token = mode ~= "fetch" and table.remove(tokens)
    if token then
        return wrk.format("POST", program, posted, fields .. token)
    end
    forms = forms + 1
    return form
end

-- The token of a confirmation form, found by plain search (cheaper than a pattern).
local function tokenOf(body)
    local _, last = body:find(tokenField, 1, true)
    if not last then
        return nil
    end
    local close = body:find('"', last + 1, true)
    return close and body:sub(last + 1, close - 1)
end

function response(status, headers, body)
    if status == 200 then
        local token = tokenOf(body)
        if token and saved then
            saved:write(token, "\n")
        elseif token then
            table.insert(tokens, token)
        end
    elseif status == 303 then
        stored = stored + 1
    else
        refused = refused + 1
    end
end

function done(summary, latency, requests)
    local total_stored, total_refused, total_forms = 0, 0, 0
    for _, thread in ipairs(threads) do
        total_stored = total_stored + thread:get("stored")
        total_refused = total_refused + thread:get("refused")
        total_forms = total_forms + thread:get("forms")
    end
    io.write(string.format("submissions %d\nrefused %d\nforms %d\n", total_stored, total_refused,
        total_forms))
end
