-- The preformatted blocks of a manual page: the help blocks (indented in
-- their own text) at the section's margin, as wide as --help prints them, so
-- that an 80-column terminal shows them whole; the examples a little in.
local function roff(texto)
    texto = texto:gsub("\\", "\\e")
    -- A line that begins with a dot or an apostrophe is not a request.
    texto = texto:gsub("^([.'])", "\\&%1"):gsub("\n([.'])", "\n\\&%1")
    return texto
end

function CodeBlock(bloco)
    if FORMAT == "man" then
        local recuo = bloco.text:match("^ ") and "0" or "4"
        return pandoc.RawBlock("man", ".PP\n.RS " .. recuo .. "\n.nf\n" .. roff(bloco.text) .. "\n.fi\n.RE")
    end
end
