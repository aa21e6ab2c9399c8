# The library that defines createApplicationDelegate() for every program. The game replaces
# the demo by naming its app library here (e.g. game_app).
set(GLIMMER_APP_DELEGATE glimmerpop_demo)
