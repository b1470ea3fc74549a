# The page's one file: the page (PAGE) with the list module's worker script
# (LISTS) put in as the text of a script element that no browser runs, at
# the mark the page leaves for it; the page starts the worker from that text
# on its first list (listdrop.js). Written to OUTPUT.
file(READ ${PAGE} page)
file(READ ${LISTS} lists)
# Inside a script element, HTML ends the text at "</script" and changes how
# it reads it after "<!--": neither may be in the worker's script.
string(TOLOWER "${lists}" lower)
foreach(mark "</script" "<!--")
    string(FIND "${lower}" "${mark}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${LISTS} has \"${mark}\" at ${at}: it cannot go into a script element")
    endif()
endforeach()
set(mark "<!-- The list module -->")
string(FIND "${page}" "${mark}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no \"${mark}\"")
endif()
string(REPLACE "${mark}" "<script type=\"text/plain\" id=\"ListsModule\">${lists}</script>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
