-- N moving 32x32 RGBA sprites of one texture, drawn one love.graphics.draw per sprite (LÖVE
-- batches them itself). For each N on the command line: warm up, then time FRAMES frames
-- (update, clear, draw, present) and print "love N=<n> frame_ms=<ms>".
local W, H = 1136, 640
local FRAMES, WARMUP = 60, 10

local function ballImage()
    local data = love.image.newImageData(32, 32)
    for y = 0, 31 do
        for x = 0, 31 do
            local d = math.sqrt((x - 15.5) ^ 2 + (y - 15.5) ^ 2) / 16
            local a = math.min(math.max((1 - d) * 4, 0), 1)
            data:setPixel(x, y, (255 - x * 4) / 255, (120 + y * 4) / 255, 200 / 255, a)
        end
    end
    return love.graphics.newImage(data)
end

local function run(image, n)
    local xs, ys, vxs, vys = {}, {}, {}, {}
    love.math.setRandomSeed(n)
    for i = 1, n do
        xs[i] = love.math.random() * (W - 32) + 16
        ys[i] = love.math.random() * (H - 32) + 16
        vxs[i] = love.math.random() * 240 - 120
        vys[i] = love.math.random() * 240 - 120
    end
    local dt = 1 / 60
    local start, drawcalls
    for frame = 1, WARMUP + FRAMES do
        if frame == WARMUP + 1 then start = love.timer.getTime() end
        love.event.pump()
        for i = 1, n do
            local x, y = xs[i] + vxs[i] * dt, ys[i] + vys[i] * dt
            if x < 16 or x > W - 16 then vxs[i] = -vxs[i] end
            if y < 16 or y > H - 16 then vys[i] = -vys[i] end
            xs[i], ys[i] = x, y
        end
        love.graphics.clear(0.1, 0.1, 0.15, 1)
        for i = 1, n do love.graphics.draw(image, xs[i], ys[i], 0, 1, 1, 16, 16) end
        drawcalls = love.graphics.getStats().drawcalls
        love.graphics.present()
    end
    local ms = (love.timer.getTime() - start) * 1000 / FRAMES
    io.write(string.format("love N=%d frame_ms=%.2f drawcalls=%d\n", n, ms, drawcalls))
    io.flush()
end

function love.run()
    local counts = {}
    for _, a in ipairs(arg) do
        local v = tonumber(a)
        if v then counts[#counts + 1] = v end
    end
    if #counts == 0 then counts = {1000, 2000, 3000, 4000, 6000, 10000} end
    love.graphics.setDefaultFilter("linear", "linear")
    local image = ballImage()
    for _, n in ipairs(counts) do run(image, n) end
    return function() return 0 end
end
