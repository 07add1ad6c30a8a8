# The renderer reaches the platform layer and back: list the engine libraries
# once more so the linker resolves the whole cycle.
target_link_libraries(bench_sprites PRIVATE qvr_platform qvr_core)
