#pragma once

#include "formats/descriptor/descriptor_source.h"
#include "formats/text/text_runs.h"

namespace quib {

// Reads an XML text (a game's strings kept as XML) for the characters it asks a font to draw: its
// text, CDATA included, and its attributes' values, each after XML replaced its character
// references (&#x10D; and &#269; for č) and entities (&amp; and the four other named ones, and
// those its own DTD declares). Markup, comments and processing instructions show nothing, nor does
// white space alone between elements, which is indentation. libxml2 parses the text with the
// descriptor's settings and bounds (ParseXmlEvents), decoding it as its declaration says.
//
// Each character goes to sink at its place: text where it stands (a reference's character at its
// "&"), an attribute's characters where their start tag ends. Throws Exception "Error - REASON at
// line L, column C" when the text is not well-formed XML (an unknown entity, a malformed
// reference) or exceeds a bound; what the sink throws passes through.
void ReadXmlTextCharacters(DescriptorSource& source, TextCharacterSink& sink);

}  // namespace quib
