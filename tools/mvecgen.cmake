# mvecgen reads outline fonts through FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(mvecgen PRIVATE Freetype::Freetype)
