export const pageAliases: Record<"@client" | "@ui", string>;
