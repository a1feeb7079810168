# Builds the database template scripts from the shared pieces under
# data/db/parts, so the schema is written once for every template.
#   cmake -DPARTS=<dir> -DOUT=<dir> -P assemble_templates.cmake
# A template is its description line followed by its pieces in order.
function(assemble name title)
  set(text "${title}\n")
  foreach(p ${ARGN})
    file(READ ${PARTS}/${p} body)
    string(APPEND text "\n${body}")
  endforeach()
  # Written only on change, so an unchanged template keeps its time stamp.
  set(target ${OUT}/${name}.sql)
  set(old "")
  if(EXISTS ${target})
    file(READ ${target} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${target} "${text}")
  endif()
endfunction()

set(company schema-1.sql schema-2.sql schema-3.sql schema-4.sql schema-5.sql rights.sql base.sql firstuser.sql)
file(MAKE_DIRECTORY ${OUT})
assemble(empty "/* Empty company */" ${company})
assemble(demo "/* Demo company */" ${company} demo.sql)
