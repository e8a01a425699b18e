# Writes a C++ source holding the dictionary's catalogue file, so that the library carries it.
# -DCATALOGO=... -DOUT=...
file(READ ${CATALOGO} text)
file(WRITE ${OUT}.tmp "// Generated from zelbrin/dicDDBrevant.txt at build time.\n#include \"zelbrin/CatalogoDicionario.h\"\n\nstd::string_view TextoCatalogoDicionario() {\n  static const char texto[] = R\"CATALOGO_(${text})CATALOGO_\";\n  return {texto, sizeof texto - 1};\n}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
