# The web server root is built into the program's code, its Windows resource
# and its metainfo, so only a plain address is accepted: "http://", a host
# name of letters, digits, dots and hyphens, and an optional ":port".
#
# tollvane_web_server_root_is_valid(<root> <result-variable>)
function(tollvane_web_server_root_is_valid root result)
    if(root MATCHES "^http://[A-Za-z0-9.-]+(:[0-9]+)?$")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
