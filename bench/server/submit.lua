-- wrk script: confirmed submissions as a browser makes them. Each thread
-- fetches confirmation forms (GET with price and state), keeps their one-time
-- tokens and posts them back; a 303 is a submission the server has durably
-- stored. done() prints "submissions N" and "refused N" for the caller.
local program = "/cgi-bin/vexo/vexo.exe"
local price, state = "2.49", "Texas"
local tokens = {}
stored, refused = 0, 0 -- globals: done() reads them with thread:get()
local threads = {}

function setup(thread)
    table.insert(threads, thread)
end

function request()
    local token = table.remove(tokens)
    if token then
        return wrk.format("POST", program,
            { ["Content-Type"] = "application/x-www-form-urlencoded" },
            "price=" .. price .. "&state=" .. state .. "&token=" .. token)
    end
    return wrk.format("GET", program .. "?price=" .. price .. "&state=" .. state)
end

function response(status, headers, body)
    if status == 200 then
        local token = body:match('name="token" value="([^"]+)"')
        if token then
            table.insert(tokens, token)
        end
    elseif status == 303 then
        stored = stored + 1
    else
        refused = refused + 1
    end
end

function done(summary, latency, requests)
    local total_stored, total_refused = 0, 0
    for _, thread in ipairs(threads) do
        total_stored = total_stored + thread:get("stored")
        total_refused = total_refused + thread:get("refused")
    end
    io.write(string.format("submissions %d\nrefused %d\n", total_stored, total_refused))
end
