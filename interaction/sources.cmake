# Sources of the vesk library in interaction/, listed by name.
target_sources(vesk PRIVATE
)
