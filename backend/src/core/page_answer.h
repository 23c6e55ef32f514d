#pragma once

#include "core/call.h"

#include <string>

namespace kestrow {

// What the page's side of the bridge is given for an answer. A text answer goes as "T" and the text itself:
// terminal output comes in megabytes, which the page then takes as it is where it would parse a literal of
// them. Any other answer goes as the envelope {"ok":true,"value":VALUE} or {"ok":false,"error":TEXT}, which
// the page parses; an envelope begins with a brace, so the two never meet.
std::string page_answer(Answer const& answer);

} // namespace kestrow
