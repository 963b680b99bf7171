/* The delay-import tables (see windows_delay_imports.cmake) in sections of
   their own, kept whole by --gc-sections and sorted by name, so each DLL's
   address and name tables run head, functions, terminator. Given with -T, it
   is inserted into the linker's default script instead of replacing it. */
SECTIONS
{
  .didat BLOCK(__section_alignment__) : { KEEP (*(SORT(.data$velmora_delay_*))) }
  .didatr BLOCK(__section_alignment__) : { KEEP (*(SORT(.rdata$velmora_delay_*))) }
}
INSERT BEFORE .data;
