# Makes the interval fixtures of lodscan-report's tests with R/qtl (run from this folder:
# Rscript rqtl_intervals.R). profiles.tsv holds LOD profiles with five decimals, as a result
# file gives them; rqtl_intervals.tsv holds R/qtl's lodint and bayesint over each profile,
# with expandtomarkers = FALSE, as the interval's first and last position in cM.
library(qtl)

hill <- function(x, at, height, width) height * exp(-((x - at) / width)^2)

profiles <- list(
  # Two hills: the second rises within 1.5 (not 1) of the first, beyond a dip of more than 1.5.
  two_hills = {
    x <- seq(0, 100, by = 2.5)
    data.frame(position = x, lod = 0.2 + hill(x, 30, 4.8, 9) + hill(x, 72, 3.6, 8))
  },
  # Uneven spacing, as markers added to the grid give it; the peak near the group's end.
  uneven = {
    x <- c(0, 1.7, 3.3, 6, 9.25, 12.5, 14, 19.7, 25, 26.1, 30, 33.3, 40, 41.5, 45)
    data.frame(position = x, lod = 0.5 + hill(x, 41, 6.2, 6) + hill(x, 12, 2.4, 4))
  },
  # A broad low hill: the Bayes interval spans much of the group.
  broad = {
    x <- seq(3.3, 83.3, by = 4)
    data.frame(position = x, lod = 0.1 + hill(x, 50, 2.1, 30))
  }
)

rows <- NULL
intervals <- NULL
for (name in names(profiles)) {
  p <- profiles[[name]]
  p$lod <- round(p$lod, 5)
  rows <- rbind(rows, data.frame(profile = name, position = p$position, lod = sprintf("%.5f", p$lod)))
  scan <- data.frame(chr = factor(rep("1", nrow(p))), pos = p$position, lod = p$lod)
  rownames(scan) <- paste0("c1.loc", seq_len(nrow(p)))
  class(scan) <- c("scanone", "data.frame")
  for (drop in c(1, 1.5, 2)) {
    li <- lodint(scan, chr = "1", drop = drop, expandtomarkers = FALSE)
    intervals <- rbind(intervals, data.frame(profile = name, method = "lodint", drop = drop,
                                             from = li$pos[1], to = li$pos[nrow(li)]))
  }
  bi <- bayesint(scan, chr = "1", prob = 0.95, expandtomarkers = FALSE)
  intervals <- rbind(intervals, data.frame(profile = name, method = "bayes", drop = NA,
                                           from = bi$pos[1], to = bi$pos[nrow(bi)]))
}
write.table(rows, "profiles.tsv", sep = "\t", quote = FALSE, row.names = FALSE)
write.table(intervals, "rqtl_intervals.tsv", sep = "\t", quote = FALSE, row.names = FALSE)
