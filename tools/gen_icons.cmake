# The item icons, one file per image name of the item table (the disks share
# "disk.png"); block items are cut from the block atlas, so it is drawn first.
file(READ ${CMAKE_SOURCE_DIR}/src/entities/item.h ITEM_HEADER)
string(REGEX MATCH "ITEM_NAMES = {[^}]*}" ITEM_NAME_TABLE "${ITEM_HEADER}")
string(REGEX MATCHALL "\"[a-z0-9_]+\"" ITEM_ICON_FILES "${ITEM_NAME_TABLE}")
list(TRANSFORM ITEM_ICON_FILES REPLACE "\"([a-z0-9_]+)\"" "items/\\1.png")
list(FILTER ITEM_ICON_FILES EXCLUDE REGEX "items/disk[0-9]+\\.png")
add_image_generator(gen_icons OUTPUTS ${ITEM_ICON_FILES} INPUTS texture_atlas.png COMMENT "Drawing the item icons")
target_include_directories(gen_icons PRIVATE ${CMAKE_SOURCE_DIR}/src/engine ${CMAKE_SOURCE_DIR}/src/world
                           ${CMAKE_SOURCE_DIR}/src/entities)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/entities/item.h)
