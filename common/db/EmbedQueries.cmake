# Writes a C++ source holding the stored queries of schema/queries/ (one query a file, named as the
# file without ".sql"), so that the library carries them. -DQUERIES_DIR=... -DOUT=...
file(GLOB files RELATIVE ${QUERIES_DIR} ${QUERIES_DIR}/*.sql)
list(SORT files)
set(body "")
foreach(f IN LISTS files)
  file(READ ${QUERIES_DIR}/${f} text)
  string(REGEX REPLACE "\\.sql$" "" name "${f}")
  string(APPEND body "      {\"${name}\", R\"QUERY_(${text})QUERY_\"},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from schema/queries/ at build time.\n#include \"common/db/ConsultasArmazenadas.h\"\n\nnamespace fw {\n\nconst std::vector<TArquivoConsulta>& ArquivosConsultas() {\n  static const std::vector<TArquivoConsulta> files{\n${body}  };\n  return files;\n}\n\n}  // namespace fw\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
