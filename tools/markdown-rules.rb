# The project's own mdl rules (see .mdlrc), for what a reflowing editor does to a list: it folds the items into the
# paragraph before them, and the indent of their lines stays behind as runs of blanks inside the text. Lines of
# fenced code, indented code and tables are left alone.

docs do |id, description|
  "tools/markdown-rules.rb, rule #{id}: #{description}"
end

# The lines of prose: each line with its number, outside fenced and indented code and table rows.
prose_lines = lambda do |doc|
  fenced = false
  doc.lines.each_with_index.filter_map do |line, index|
    if line =~ /^\s*(```|~~~)/
      fenced = !fenced
      next
    end
    next if fenced || line =~ /^ {4,}\S/ && !line.strip.start_with?('-', '*', '+') || line =~ /^\s*\|/

    [line, index + 1]
  end
end

rule 'FD001', 'List item folded into a paragraph' do
  tags :lists, :project
  aliases 'folded-list-item'
  check do |doc|
    prose_lines.call(doc).filter_map { |line, number| number if line =~ /[.:;,)]\s+[-*+]\s+\S/ }
  end
end

rule 'FD002', 'Run of blanks inside a line of prose' do
  tags :whitespace, :project
  aliases 'blanks-inside-prose'
  check do |doc|
    prose_lines.call(doc).filter_map { |line, number| number if line.strip =~ /\S {2,}\S/ }
  end
end
