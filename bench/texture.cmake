# The texture benchmark times the framework's texture manager and compares
# its blur with Pillow's (python3-pil, a benchmark-only dependency).
target_link_libraries(bench_texture PRIVATE qvr_game)
target_compile_definitions(bench_texture PRIVATE QVR_TEXTURE_PILLOW="${PROJECT_SOURCE_DIR}/bench/texture_pillow.py")
