# The particle benchmark runs the same update loop in Lua under the reference
# interpreter (lua5.1) when it is installed.
target_compile_definitions(bench_particles PRIVATE QVR_PARTICLES_REFERENCE="${PROJECT_SOURCE_DIR}/bench/particles_reference.lua")
