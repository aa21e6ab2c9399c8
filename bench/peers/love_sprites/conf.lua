-- The peer of render_bench's ManySprites: a 1136x640 window without vsync.
function love.conf(t)
    t.identity = "glimmer-peer"
    t.window.width = 1136
    t.window.height = 640
    t.window.vsync = 0
    -- PEER_NO_DEPTH=1: no depth or stencil buffer, as our frames have none.
    if os.getenv("PEER_NO_DEPTH") == "1" then
        t.window.depth = 0
        t.window.stencil = 0
    end
    t.window.title = "many sprites"
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
