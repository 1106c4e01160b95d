# Doxygen input filter for the public headers, whose prose is written as
# plain // comments. A block of // lines directly above a declaration
# becomes a /// block, a trailing "// text" after a declaration becomes
# "///< text", and the block that opens the file describes the file.
# Section rules ("// ---- name ----") and blocks followed by a blank line
# stay ordinary comments. Lines are neither added nor removed, so
# warnings point at the header's own lines.

# Headers use no Doxygen commands, so backslashes and <tags> in their prose
# are text: escape them outside `code` spans.
function escape(text,    out, i, c, code) {
  out = ""
  code = 0
  for (i = 1; i <= length(text); i++) {
    c = substr(text, i, 1)
    if (c == "`") code = !code
    else if (!code && c == "\\") c = "\\\\"
    else if (!code && c == "<" && substr(text, i + 1, 1) ~ /[A-Za-z\/]/) c = "\\<"
    else if (!code && c == "@") c = "\\@"
    out = out c
  }
  return out
}

function emit(next_line, head,    i, doc, text) {
  doc = head || (next_line !~ /^[ \t]*$/ && next_line !~ /^[ \t]*[}#]/ &&
                 next_line !~ /^[ \t]*(public|protected|private):/ &&
                 next_line !~ /^VRX_API/)
  for (i = 1; i <= n; i++) {
    text = block[i]
    if (doc && text !~ /\/\/ *----/) {
      sub(/\/\//, "///", text)
      text = escape(text)
      # The file's description: \file at the end of its last line.
      if (head && i == n) text = text " \\file"
    }
    print text
  }
  n = 0
}

BEGIN { n = 0; first = 1 }
{
  line = $0
  if (line ~ /^[ \t]*\/\/([^\/]|$)/) {
    block[++n] = line
    next
  }
  if (n > 0) emit(line, first)
  first = 0
  # Trailing comments after a member or an enumerator; not inside strings.
  if (line ~ /[;,{)][ \t]+\/\/ / && line !~ /"/) {
    at = index(line, "// ")
    line = substr(line, 1, at - 1) "///< " escape(substr(line, at + 3))
  }
  print line
}
END { if (n > 0) emit("", 0) }
