// The page that shows a picture's colour cycling, as html_page.html holds it; the encoder fills
// in @WIDTH@, @HEIGHT@, @COLORS@ and @PICTURE@.
#pragma once

extern const char* const HTML_PAGE_TEMPLATE;
