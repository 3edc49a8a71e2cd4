# The project's Markdown style for mdl (see .mdlrc): every rule of mdl and of tools/markdown-rules.rb, but those
# that fight how the documents are written.
all

# Prose is wrapped by hand at about 120 characters, but a table row is one line however long, and so is a long
# link or command: a length limit would only break tables.
exclude_rule 'MD013'

# Ordered lists count 1. 2. 3., as they read in the source too.
rule 'MD029', style: :ordered

# Fenced blocks show usage lines, file contents, receipts and JSON alike, and tools/check-docs.sh finds a block by
# its first line: a language named on every fence would add nothing.
exclude_rule 'MD040'
