# cmake -DOUT=<file.cpp> -DDIR=<folder> -P EmbedTexts.cmake
# Writes the folder's .ps files as byte arrays of the table psembed::kFiles, each line ending in CR LF
# (the files in the tree end their lines with LF alone).
file(GLOB INPUTS ${DIR}/*.ps)
list(SORT INPUTS)
set(body "")
set(table "")
foreach(input ${INPUTS})
  get_filename_component(stem ${input} NAME_WE)
  file(READ ${input} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPLACE "0x0d," "" bytes "${bytes}")
  string(REPLACE "0x0a," "0x0d,0x0a,\n" bytes "${bytes}")
  string(APPEND body "const uint8_t k${stem}[] = {\n${bytes}};\n")
  string(APPEND table "    {\"${stem}\", k${stem}, sizeof k${stem}},\n")
endforeach()
list(LENGTH INPUTS count)
file(WRITE ${OUT}.tmp
  "// Made by the build from writers/postscript/procsets; not to be edited.\n"
  "#include <cstddef>\n#include <cstdint>\n\nnamespace psembed {\n"
  "struct File {\n  const char* stem;\n  const uint8_t* bytes;\n  size_t size;\n};\n"
  "extern const File kFiles[];\nextern const size_t kFileCount;\n"
  "namespace {\n${body}}  // namespace\n"
  "const File kFiles[] = {\n${table}};\nconst size_t kFileCount = ${count};\n}  // namespace psembed\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
