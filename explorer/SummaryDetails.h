#pragma once
// The summary panel's text lines for one list row or for a selection of rows, as every
// file list's view shows them.

class TSummaryFrame;
struct TKZRNodeData;
struct TSelectionStruct;

// Lines 2 to 9: size, tags, length, bitrate and the stream's format, channels, frequency
// and encoder, all shown.
void ShowItemDetails(TSummaryFrame& Summary, const TKZRNodeData& Data);
// Lines 2 to 9 read "N/A"; with HideStream the last four (format to encoder) are hidden.
void ShowUnknownDetails(TSummaryFrame& Summary, bool HideStream);
// A row whose file another program holds (read once it lets go): lines 2 and 3 say so, the
// others read "N/A"; with HideStream the last four are hidden.
void ShowHeldDetails(TSummaryFrame& Summary, bool HideStream);
// Lines 2 to 5: average and total size, total length and average bitrate.
void ShowSelectionDetails(TSummaryFrame& Summary, const TSelectionStruct& Stats);
