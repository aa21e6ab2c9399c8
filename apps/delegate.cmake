# The library that defines createApplicationDelegate() for every program. The game replaces
# the demo by naming its app library here: game_app_delegate is Glimmerpop itself.
set(GLIMMER_APP_DELEGATE game_app_delegate)
