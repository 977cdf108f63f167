/* Keeps a library target valid while it has no other source. */
int quorbel_anchor_unused;
